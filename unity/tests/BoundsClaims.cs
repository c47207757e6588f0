using System;

namespace Zelvo.Kavrel.Checks
{
    // A size outside what the library or the binding takes is the caller's
    // mistake, and says so: it names the argument and its documented limit,
    // never passing for a lack of memory.
    public static class BoundsClaims
    {
        [Claim("a size beyond its documented limit throws ArgumentOutOfRangeException naming the argument and the limit")]
        public static void SizesBeyondTheirLimitNameIt()
        {
            // (what is made, the call, the argument, the limit the message names)
            var cases = new[] {
                Tuple.Create("a block one frame too long", (Action)(() => new ZelvoInstrument(1048577, 4).Dispose()),
                             "blockSize", "ZelvoInstrument.MaxBlockSize (1048576)"),
                Tuple.Create("the longest block at int.MaxValue", (Action)(() => new ZelvoInstrument(int.MaxValue, 1).Dispose()),
                             "blockSize", "ZelvoInstrument.MaxBlockSize (1048576)"),
                Tuple.Create("one voice too many", (Action)(() => new ZelvoInstrument(256, 4097).Dispose()),
                             "voices", "ZelvoInstrument.MaxVoices (4096)"),
                Tuple.Create("no room for a scheduled call", (Action)(() => new ZelvoInstrument(256, 4, 0).Dispose()),
                             "scheduleCapacity", "ZelvoInstrument.MaxScheduleCapacity (1048576)"),
                Tuple.Create("a schedule one call too large",
                             (Action)(() => new ZelvoInstrument(256, 4, (1 << 20) + 1).Dispose()),
                             "scheduleCapacity", "ZelvoInstrument.MaxScheduleCapacity (1048576)"),
                Tuple.Create("a memory for more voices than an instrument has",
                             (Action)(() => new ZelvoInstrumentMemory(4097)), "voices", "ZelvoInstrument.MaxVoices (4096)"),
                Tuple.Create("an event queue past its largest", (Action)(() => new ZelvoEventQueue((1 << 30) + 1)),
                             "capacity", "ZelvoEventQueue.MaxCapacity (1073741824)"),
                Tuple.Create("an event queue without room", (Action)(() => new ZelvoEventQueue(0)),
                             "capacity", "ZelvoEventQueue.MaxCapacity (1073741824)"),
                Tuple.Create("a schedule of negative size", (Action)(() => new ZelvoSchedule<double>(-1)),
                             "capacity", "not be negative"),
            };
            foreach (var c in cases) {
                var refused = Check.Throws<ArgumentOutOfRangeException>(c.Item2, c.Item1);
                Check.Equal(c.Item3, refused.ParamName, c.Item1 + ": the argument named");
                Check.That(refused.Message.Contains(c.Item4), c.Item1 + ": the message does not name " + c.Item4 +
                                                              ": " + refused.Message);
            }
        }

        [Claim("the instrument takes its documented limits themselves")]
        public static void TheLimitsThemselvesAreTaken()
        {
            using (var longest = new ZelvoInstrument(ZelvoInstrument.MaxBlockSize, 1, 1))
                Check.Equal(1048576, longest.BlockSize, "block size of the longest instrument");
            using (var widest = new ZelvoInstrument(16, ZelvoInstrument.MaxVoices))
                Check.Equal(3, widest.ParameterCount, "parameters of the instrument with the most voices");
        }
    }
}

using System;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // Calls that pile up while no audio callback runs (source paused, device
    // lost): a hard stop must still reach the instrument, first, and take the
    // stale backlog with it.
    public static class BacklogClaims
    {
        private const int Block = 1024;
        private const int Rate = 48000;

        private static double BlockTime(int block)
        {
            return (double)block * Block / Rate;
        }

        [Claim("a hard all-notes-off or Panic sent into a full queue silences the next block and discards the backlog")]
        public static void HardStopBeatsTheBacklog()
        {
            var stops = new[] {
                Tuple.Create("hard all-notes-off", (Func<ZelvoInstrumentBehaviour, bool>)(c => c.AllNotesOff(true))),
                Tuple.Create("Panic", (Func<ZelvoInstrumentBehaviour, bool>)(c => c.SetParameter(ZelvoParameter.Panic, 1f))),
            };
            Device.Use(Block, 48000);
            foreach (var stop in stops) {
                Driven driven = Driven.Started(4, true);
                try {
                    var data = new float[Block * 2];
                    driven.Component.NoteOn(69, 100);
                    // Waits for block 2, which the pause skips: it would sound late.
                    driven.Component.NoteOnAt(BlockTime(2) + 0.001, 76, 100);
                    AudioSettings.DspTime = BlockTime(0);
                    driven.AudioFilterRead(data, 2);
                    Check.That(ToneMeter.Peak(data) > 0, stop.Item1 + ": the note before the pause is silent");

                    // Paused: no callback while 600 note pairs arrive.
                    for (int i = 0; i < 600; i++) {
                        driven.Component.NoteOn(48 + i % 36, 100);
                        driven.Component.NoteOff(48 + (i + 7) % 36);
                    }
                    long queued = 1200 - driven.Component.DroppedEvents;
                    Check.That(queued < 1200, stop.Item1 + ": the backlog did not fill the queue");
                    bool accepted = stop.Item2(driven.Component);

                    AudioSettings.DspTime = BlockTime(5);
                    driven.AudioFilterRead(data, 2);
                    Check.Same(0f, ToneMeter.Peak(data), stop.Item1 + ": peak of the first block after resuming");
                    Check.That(accepted, stop.Item1 + ": refused");
                    Check.Equal(queued + 1, driven.Component.DiscardedEvents, stop.Item1 + ": calls discarded");
                    AudioSettings.DspTime = BlockTime(6);
                    driven.AudioFilterRead(data, 2);
                    Check.Same(0f, ToneMeter.Peak(data), stop.Item1 + ": peak of the second block (the backlog came back)");

                    Check.That(driven.Component.NoteOn(69, 100), stop.Item1 + ": a note after the stop refused");
                    AudioSettings.DspTime = BlockTime(7);
                    driven.AudioFilterRead(data, 2);
                    Check.That(ToneMeter.Peak(data) > 0, stop.Item1 + ": a note sent after the stop is silent");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("a hard stop sent before the component wakes up discards the notes before it and keeps the writes")]
        public static void HardStopBeforeAwake()
        {
            Device.Use(Block, Rate);
            // Not the default capacity, so Awake moves the early calls to a new queue.
            foreach (int capacity in new[] { 1024, 64 }) {
                string name = "queue capacity " + capacity;
                var driven = new Driven(4, true);
                Driven.Field("queueCapacity").SetValue(driven.Component, capacity);
                try {
                    driven.Component.NoteOn(69, 100);
                    driven.Component.SetParameter(ZelvoParameter.Volume, -6f);
                    // A timed write goes with the notes: it was sent before the stop.
                    driven.Component.SetParameterAt(0.0, ZelvoParameter.Volume, -40f);
                    Check.That(driven.Component.AllNotesOff(), name + ": hard stop refused");
                    driven.Component.NoteOn(72, 100);
                    driven.Awake();
                    driven.Enable();
                    using (var plain = new ZelvoInstrument(Block, 4)) {
                        plain.Init(Rate);
                        plain.SetParameter(ZelvoParameter.Volume, -6f);
                        plain.KeyOn(72, 100);
                        var expected = new float[Block * 2];
                        var actual = new float[Block * 2];
                        for (int i = 0; i < expected.Length; i++)
                            expected[i] = 1f;
                        plain.Process(expected, Block, 2);
                        driven.AudioFilterRead(actual, 2);
                        for (int i = 0; i < actual.Length; i++)
                            Check.Same(expected[i], actual[i], name + ": sample " + i);
                    }
                    Check.Equal(2L, driven.Component.DiscardedEvents, name + ": calls discarded");
                } finally {
                    driven.Stop();
                }
            }
        }
    }
}

#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // Timed calls by AudioSettings.dspTime: queued as the plain ones are, then
    // kept by the audio thread until the block that holds their frame.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        /// <summary>
        /// Any call, made at the frame of <paramref name="dspTime"/> (see
        /// NoteOnAt). False when the time is not finite or the queue is full.
        /// </summary>
        public bool ScheduleAt(double dspTime, ZelvoEvent item)
        {
            return !double.IsNaN(dspTime) && !double.IsInfinity(dspTime) && Enqueue(item.At(dspTime));
        }

        /// <summary>
        /// Where the component's own clock stands: the dspTime it keeps for
        /// the first frame of its next block, NaN before its first block.
        /// It runs on while AudioSettings.dspTime stands still under a
        /// playing source (the listener paused while the source ignores the
        /// pause), and returns to dspTime when that moves again. Written by
        /// the audio thread; any thread may read it.
        /// </summary>
        public double NextBlockDspTime
        {
            get { return BitConverter.Int64BitsToDouble(Interlocked.Read(ref nextBlockTimeBits)); }
        }

        // The time of this block's first frame: dspTime, unless it stands
        // where it stood at the previous block (the listener paused while
        // this source ignores the pause), where the time is kept from the
        // frames processed since.
        private double BlockTime(int frames)
        {
            double dspTime = AudioSettings.dspTime;
            double time = dspTime == clockSeen && outputRate > 0
                ? clockKept + (double)clockFrames / outputRate
                : dspTime;
            clockSeen = dspTime;
            clockKept = time;
            clockFrames = frames;
            if (outputRate > 0) {
                double next = time + (double)frames / outputRate;
                Interlocked.Exchange(ref nextBlockTimeBits, BitConverter.DoubleToInt64Bits(next));
            }
            return time;
        }

        // Hands the instrument the timed calls due in this block of `frames`
        // frames whose first frame sounds at blockTime, at most
        // TimedCallsPerBlock(frames); late ones go before it. Calls beyond the
        // bound wait for the next block, where they are late.
        private void ScheduleDue(ZelvoInstrument current, double blockTime, int frames)
        {
            long first = current.Frame;
            int limit = TimedCallsPerBlock(frames);
            double time;
            for (int made = 0; scheduled.TryPeek(out time); made++) {
                double offset = Math.Floor((time - blockTime) * outputRate + 0.5);
                if (offset >= frames)
                    return;
                if (made == limit) {
                    Interlocked.Add(ref deferredEvents, scheduled.CountBefore(blockTime + (frames - 0.5) / outputRate));
                    return;
                }
                ZelvoEvent item = scheduled.Take();
                if (offset < 0)
                    Interlocked.Increment(ref lateEvents);
                if (!current.ScheduleAt(offset < 0 ? first - 1 : first + (long)offset, item))
                    Interlocked.Increment(ref unscheduledEvents);
            }
        }
    }
}
#endif

#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;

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

        // Hands the instrument the timed calls due in this block of `frames`
        // frames whose first frame sounds at blockTime; late ones go before it.
        private void ScheduleDue(ZelvoInstrument current, double blockTime, int frames)
        {
            long first = current.Frame;
            double time;
            while (scheduled.TryPeek(out time)) {
                double offset = Math.Floor((time - blockTime) * outputRate + 0.5);
                if (offset >= frames)
                    return;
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

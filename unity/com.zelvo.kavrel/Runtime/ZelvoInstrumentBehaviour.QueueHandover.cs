#if UNITY_5_3_OR_NEWER
using System;
using System.Collections.Generic;
using System.Threading;

namespace Zelvo.Kavrel
{
    // The queue made with the object, handed over once, in Awake, to one of
    // the Inspector's capacity, while other threads may be calling. Every
    // caller counts itself as writing while it writes; Awake marks the move,
    // waits for the writers already inside (a few instructions each), moves
    // their calls over in order and publishes the new queue. A caller that
    // comes during the move waits for it, then writes to the new queue,
    // after the calls moved: no accepted call is lost, none overtakes.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        [NonSerialized] private int queueWriters;
        [NonSerialized] private int queueMoving;

        // Any thread: the queue to write to; LeaveQueue when written.
        private ZelvoEventQueue EnterQueue()
        {
            var spin = new SpinWait();
            while (true) {
                Interlocked.Increment(ref queueWriters);
                if (Volatile.Read(ref queueMoving) == 0)
                    return Volatile.Read(ref events);
                Interlocked.Decrement(ref queueWriters);
                while (Volatile.Read(ref queueMoving) != 0)
                    spin.SpinOnce();
            }
        }

        private void LeaveQueue()
        {
            Interlocked.Decrement(ref queueWriters);
        }

        // Awake, before anything drains the queue (the component opens in
        // OnEnable): the queue of `capacity` takes over every call made so far.
        private void HandOverQueue(int capacity)
        {
            Interlocked.Exchange(ref queueMoving, 1);
            var spin = new SpinWait();
            while (Volatile.Read(ref queueWriters) != 0)
                spin.SpinOnce();
            ZelvoEventQueue early = events;
            // A hard stop sent before Awake: nothing sounds yet, so leaving
            // behind the calls it discards is all it has to do.
            var pending = new List<ZelvoEvent>();
            ZelvoEvent item;
            bool stop;
            while (early.TryDequeue(out item, out stop)) {
                if (!stop)
                    pending.Add(item);
            }
            var sized = new ZelvoEventQueue(Math.Max(capacity, pending.Count));
            foreach (ZelvoEvent kept in pending)
                sized.TryEnqueue(kept);
            droppedBeforeAwake = early.DroppedCount;
            discardedElsewhere = early.DiscardedCount;
            Volatile.Write(ref events, sized);
            Volatile.Write(ref queueMoving, 0);
        }
    }
}
#endif

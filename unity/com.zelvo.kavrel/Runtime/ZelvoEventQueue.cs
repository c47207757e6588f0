using System;
using System.Threading;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// A fixed-capacity queue of instrument calls: any number of threads add,
    /// one thread (the audio thread) takes. Nothing allocates after
    /// construction and nobody waits: a producer that finds the queue full
    /// drops its event and counts the drop; the consumer that finds no
    /// complete event at the head stops draining until its next block.
    ///
    /// Each slot carries a sequence number saying whose turn it is: a
    /// producer claims a position with one compare-and-swap, writes the slot,
    /// then publishes it; the consumer takes it and hands the slot to the
    /// producer one lap later. Events of one producer come out in the order
    /// it added them.
    ///
    /// A flush (RequestFlush) needs no slot, so a full queue cannot refuse
    /// it: it marks the calls added so far for discarding, and tells the
    /// consumer at its next TakeFlush.
    /// </summary>
    public sealed class ZelvoEventQueue
    {
        private struct Slot
        {
            public long Sequence;
            public ZelvoEvent Event;
        }

        private readonly Slot[] slots;
        private readonly long mask;
        private long enqueuePosition;
        private long dequeuePosition;
        private long droppedCount;
        // Flushes: how many were asked for, and the position before which
        // events are to go; the consumer's copies of both, and its count of
        // events discarded.
        private long flushRequests;
        private long flushBefore;
        private long flushesTaken;
        private long discardBefore;
        private long discardedCount;

        /// <summary>
        /// The largest capacity a queue takes.
        /// </summary>
        public const int MaxCapacity = 1 << 30;

        /// <summary>
        /// 1 .. MaxCapacity, rounded up to a power of two, and to at least 2:
        /// in a ring of one slot a full slot and a free one carry the same
        /// sequence number, and a producer would overwrite an event not yet
        /// taken.
        /// </summary>
        public ZelvoEventQueue(int capacity)
        {
            ZelvoLimits.Within("capacity", capacity, 1, "ZelvoEventQueue.MaxCapacity", MaxCapacity);
            int size = 2;
            while (size < capacity)
                size <<= 1;
            slots = new Slot[size];
            for (int i = 0; i < size; i++)
                slots[i].Sequence = i;
            mask = size - 1;
        }

        public int Capacity
        {
            get { return slots.Length; }
        }

        /// <summary>
        /// Events refused because the queue was full, since construction.
        /// </summary>
        public long DroppedCount
        {
            get { return Interlocked.Read(ref droppedCount); }
        }

        /// <summary>
        /// Events discarded by a flush, since construction.
        /// </summary>
        public long DiscardedCount
        {
            get { return Interlocked.Read(ref discardedCount); }
        }

        /// <summary>
        /// Any thread; never refused. The events added before this call are
        /// discarded, never handed out, once the consumer has seen the flush
        /// in TakeFlush: every note, controller, all-notes-off and timed
        /// event. Plain parameter writes still come out, in their order: a
        /// stop leaves the controls as they were set. Events added after the
        /// call come out as usual.
        /// </summary>
        public void RequestFlush()
        {
            long position = Volatile.Read(ref enqueuePosition);
            long marked = Volatile.Read(ref flushBefore);
            while (marked < position) {
                long seen = Interlocked.CompareExchange(ref flushBefore, position, marked);
                if (seen == marked)
                    break;
                marked = seen;
            }
            Interlocked.Increment(ref flushRequests);
        }

        /// <summary>
        /// The consumer thread only, before it takes events: true once for
        /// every run of flushes asked for since it last returned true. From
        /// then on the events they discard are skipped.
        /// </summary>
        public bool TakeFlush()
        {
            long requests = Interlocked.Read(ref flushRequests);
            if (requests == flushesTaken)
                return false;
            flushesTaken = requests;
            discardBefore = Math.Max(discardBefore, Interlocked.Read(ref flushBefore));
            return true;
        }

        /// <summary>
        /// Any thread. False when the queue is full: the event is dropped and counted.
        /// </summary>
        public bool TryEnqueue(ZelvoEvent item)
        {
            long position = Volatile.Read(ref enqueuePosition);
            while (true) {
                int index = (int)(position & mask);
                long lag = Volatile.Read(ref slots[index].Sequence) - position;
                if (lag == 0) {
                    long seen = Interlocked.CompareExchange(ref enqueuePosition, position + 1, position);
                    if (seen == position) {
                        slots[index].Event = item;
                        Volatile.Write(ref slots[index].Sequence, position + 1);
                        return true;
                    }
                    position = seen;
                } else if (lag < 0) {
                    // The slot still holds the event of the previous lap.
                    Interlocked.Increment(ref droppedCount);
                    return false;
                } else {
                    position = Volatile.Read(ref enqueuePosition);
                }
            }
        }

        /// <summary>
        /// The consumer thread only.
        /// </summary>
        public bool TryDequeue(out ZelvoEvent item)
        {
            while (TryTake(out item)) {
                if (dequeuePosition > discardBefore || !Superseded(item))
                    return true;
                Interlocked.Increment(ref discardedCount);
            }
            return false;
        }

        // What a flush added after it discards.
        private static bool Superseded(ZelvoEvent item)
        {
            return item.Timed || (item.Kind != ZelvoEventKind.SetParameter && item.Kind != ZelvoEventKind.SetNamedParameter);
        }

        private bool TryTake(out ZelvoEvent item)
        {
            long position = dequeuePosition;
            int index = (int)(position & mask);
            if (Volatile.Read(ref slots[index].Sequence) != position + 1) {
                item = default(ZelvoEvent);
                return false;
            }
            item = slots[index].Event;
            Volatile.Write(ref slots[index].Sequence, position + slots.Length);
            dequeuePosition = position + 1;
            return true;
        }

        /// <summary>
        /// The consumer thread only: makes the waiting calls on the instrument,
        /// in queue order, and returns how many there were. At most one
        /// capacity's worth per call, so producers that keep adding cannot hold
        /// the audio thread here.
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument)
        {
            return DrainTo(instrument, null);
        }

        /// <summary>
        /// The same, telling `memory` (when not null) of every call made.
        /// Timed events are made at once too.
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument, ZelvoInstrumentMemory memory)
        {
            long unused = 0;
            return DrainTo(instrument, memory, null, ref unused);
        }

        /// <summary>
        /// The same, keeping timed events in `later` (when not null) by their
        /// DspTime; one that does not fit is dropped and counted in `refused`.
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument, ZelvoInstrumentMemory memory, ZelvoSchedule<double> later,
                             ref long refused)
        {
            int taken = 0;
            ZelvoEvent item;
            while (taken < slots.Length && TryDequeue(out item)) {
                taken++;
                if (item.Timed && later != null) {
                    if (!later.TryAdd(item.DspTime, item))
                        Interlocked.Increment(ref refused);
                    continue;
                }
                item.ApplyTo(instrument);
                if (memory != null)
                    memory.Record(item);
            }
            return taken;
        }
    }
}

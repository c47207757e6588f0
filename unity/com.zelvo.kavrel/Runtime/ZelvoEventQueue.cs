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

        /// <summary>
        /// The capacity is rounded up to a power of two, and to at least 2: in
        /// a ring of one slot a full slot and a free one carry the same
        /// sequence number, and a producer would overwrite an event not yet
        /// taken.
        /// </summary>
        public ZelvoEventQueue(int capacity)
        {
            if (capacity < 1 || capacity > (1 << 30))
                throw new ArgumentOutOfRangeException("capacity", capacity, "must lie within 1 .. 2^30");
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
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument, ZelvoInstrumentMemory memory)
        {
            int applied = 0;
            ZelvoEvent item;
            while (applied < slots.Length && TryDequeue(out item)) {
                item.ApplyTo(instrument);
                if (memory != null)
                    memory.Record(item);
                applied++;
            }
            return applied;
        }
    }
}

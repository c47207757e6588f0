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
    /// it. It takes its place in the queue's order: the consumer gets a hard
    /// all-notes-off there, the calls added before it are discarded, and
    /// those added after it come out after the stop.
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
        // events are to go; the consumer's copies of both, whether it still
        // owes the stop, and its count of events discarded.
        private long flushRequests;
        private long flushBefore;
        private long flushesTaken;
        private long discardBefore;
        private bool stopOwed;
        private long discardedCount;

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
        /// Events discarded by a flush, since construction.
        /// </summary>
        public long DiscardedCount
        {
            get { return Interlocked.Read(ref discardedCount); }
        }

        /// <summary>
        /// Any thread; never refused. The consumer gets a hard all-notes-off
        /// at this point of the queue's order (TryDequeue), before every event
        /// added after this call. The events added before it are discarded,
        /// never handed out: every note, controller, all-notes-off and timed
        /// event. Plain parameter writes still come out, in their order: a
        /// stop leaves the controls as they were set. Flushes with nothing
        /// between them give one stop.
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
        /// The consumer thread only: the next event, or the hard stop of a
        /// flush (a hard ZelvoEvent.AllNotesOff) where the flush lies.
        /// </summary>
        public bool TryDequeue(out ZelvoEvent item)
        {
            bool stop;
            return TryDequeue(out item, out stop);
        }

        /// <summary>
        /// The same, telling a flush's stop (stop true) from a hard
        /// all-notes-off that was queued.
        /// </summary>
        public bool TryDequeue(out ZelvoEvent item, out bool stop)
        {
            while (true) {
                // The head is read before the flushes: a flush made before an
                // event was added is then seen before that event comes out.
                bool ready = HeadReady();
                TakeFlushes();
                stop = stopOwed && (!ready || dequeuePosition >= discardBefore);
                if (stop) {
                    stopOwed = false;
                    item = ZelvoEvent.AllNotesOff(true);
                    return true;
                }
                if (!ready) {
                    item = default(ZelvoEvent);
                    return false;
                }
                item = Take();
                if (dequeuePosition > discardBefore || !Superseded(item))
                    return true;
                Interlocked.Increment(ref discardedCount);
            }
        }

        // Notes the flushes asked for since the last look: one stop is owed,
        // at the latest of their positions.
        private void TakeFlushes()
        {
            long requests = Interlocked.Read(ref flushRequests);
            if (requests == flushesTaken)
                return;
            flushesTaken = requests;
            discardBefore = Math.Max(discardBefore, Interlocked.Read(ref flushBefore));
            stopOwed = true;
        }

        // What a flush added after it discards.
        private static bool Superseded(ZelvoEvent item)
        {
            return item.Timed || (item.Kind != ZelvoEventKind.SetParameter && item.Kind != ZelvoEventKind.SetNamedParameter);
        }

        private bool HeadReady()
        {
            return Volatile.Read(ref slots[(int)(dequeuePosition & mask)].Sequence) == dequeuePosition + 1;
        }

        // The head, which HeadReady found complete.
        private ZelvoEvent Take()
        {
            int index = (int)(dequeuePosition & mask);
            ZelvoEvent item = slots[index].Event;
            Volatile.Write(ref slots[index].Sequence, dequeuePosition + slots.Length);
            dequeuePosition++;
            return item;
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
        /// A flush's stop also discards what waits in `later`.
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument, ZelvoInstrumentMemory memory, ZelvoSchedule<double> later,
                             ref long refused)
        {
            long unused = 0;
            return DrainTo(instrument, memory, later, ref refused, slots.Length, ref unused);
        }

        /// <summary>
        /// The same, taking at most `limit` events; when it stops there with
        /// events left, it adds to `waiting` how many were queued behind.
        /// </summary>
        public int DrainTo(ZelvoInstrument instrument, ZelvoInstrumentMemory memory, ZelvoSchedule<double> later,
                             ref long refused, int limit, ref long waiting)
        {
            int taken = 0;
            ZelvoEvent item;
            bool stop;
            limit = Math.Min(limit, slots.Length);
            while (taken < limit && TryDequeue(out item, out stop)) {
                taken++;
                if (stop && later != null) {
                    Interlocked.Add(ref discardedCount, later.Count);
                    later.Clear();
                }
                if (item.Kind == ZelvoEventKind.Cancel) {
                    Withdraw(item.Number, instrument, memory, later);
                    continue;
                }
                if (item.Timed && later != null) {
                    if (!later.TryAdd(item.DspTime, item))
                        Interlocked.Increment(ref refused);
                    continue;
                }
                item.ApplyTo(instrument);
                if (memory != null)
                    memory.Record(item);
            }
            if (taken == limit && HeadReady())
                Interlocked.Add(ref waiting, Volatile.Read(ref enqueuePosition) - dequeuePosition);
            return taken;
        }

        // A cancel: the owner's waiting calls go (counted as discarded), and
        // the notes it holds are released.
        private void Withdraw(int owner, ZelvoInstrument instrument, ZelvoInstrumentMemory memory,
                              ZelvoSchedule<double> later)
        {
            if (later != null)
                Interlocked.Add(ref discardedCount, later.RemoveOwnedBy(owner));
            if (memory != null)
                memory.ReleaseOwnedBy(owner, instrument);
        }
    }
}

using System;
using System.Runtime.CompilerServices;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Instrument calls waiting for their time, earliest first; calls for the
    /// same time come out in the order they were added. Slot numbers over
    /// arrays sized at construction: adding and taking allocate nothing and
    /// move only slot numbers. A call added no earlier than the last one of
    /// the run of calls added in time order joins that run, in O(1); any
    /// other waits in a binary heap, in O(log n). Taking compares the run's
    /// first call with the heap's. One thread at a time.
    /// </summary>
    public sealed class ZelvoSchedule<TTime> where TTime : struct, IComparable<TTime>
    {
        // Per slot: the call, its time and its rank in the order of adding.
        private readonly ZelvoEvent[] items;
        private readonly TTime[] times;
        private readonly long[] order;
        // The run of slots in time order (a ring from runFirst), the heap of
        // the other occupied slots, and the stack of free ones.
        private readonly int[] run;
        private int runFirst;
        private int runCount;
        private readonly int[] heap;
        private int heapCount;
        private readonly int[] free;
        private int freeCount;
        private long added;

        public ZelvoSchedule(int capacity)
        {
            if (capacity < 0)
                throw new ArgumentOutOfRangeException("capacity", capacity, "must not be negative");
            items = new ZelvoEvent[capacity];
            times = new TTime[capacity];
            order = new long[capacity];
            run = new int[capacity];
            heap = new int[capacity];
            free = new int[capacity];
            for (int i = 0; i < capacity; i++)
                free[i] = capacity - 1 - i;
            freeCount = capacity;
        }

        public int Count
        {
            get { return runCount + heapCount; }
        }

        public int Capacity
        {
            get { return items.Length; }
        }

        /// <summary>
        /// False, and nothing stored, when the schedule is full.
        /// </summary>
        public bool TryAdd(TTime time, ZelvoEvent item)
        {
            if (freeCount == 0)
                return false;
            int slot = free[--freeCount];
            items[slot] = item;
            times[slot] = time;
            order[slot] = added++;
            if (runCount == 0 || !Before(slot, run[RunIndex(runCount - 1)]))
                run[RunIndex(runCount++)] = slot;
            else
                SiftUp(0, heapCount++, slot);
            return true;
        }

        /// <summary>
        /// The time of the earliest call; false when there is none.
        /// </summary>
        public bool TryPeek(out TTime time)
        {
            if (Count == 0) {
                time = default(TTime);
                return false;
            }
            time = times[RunFirstIsEarliest() ? run[runFirst] : heap[0]];
            return true;
        }

        /// <summary>
        /// Removes and returns the earliest call; the schedule must not be empty.
        /// </summary>
        public ZelvoEvent Take()
        {
            int earliest;
            if (RunFirstIsEarliest()) {
                earliest = run[runFirst];
                runFirst = RunIndex(1);
                runCount--;
            } else {
                earliest = heap[0];
                int last = heap[--heapCount];
                if (heapCount > 0)
                    SiftDown(0, last);
            }
            ZelvoEvent item = items[earliest];
            items[earliest] = default(ZelvoEvent);
            free[freeCount++] = earliest;
            return item;
        }

        /// <summary>
        /// Drops every waiting call. Costs what is waiting, not the capacity:
        /// it runs on the audio thread when a hard stop arrives.
        /// </summary>
        public void Clear()
        {
            for (int i = 0; i < runCount; i++)
                free[freeCount++] = run[RunIndex(i)];
            for (int i = 0; i < heapCount; i++)
                free[freeCount++] = heap[i];
            runCount = 0;
            heapCount = 0;
        }

        /// <summary>
        /// Drops every waiting call sent by `owner` (ZelvoEvent.Owner) and
        /// returns how many there were; the others keep their order. Costs
        /// what is waiting.
        /// </summary>
        public int RemoveOwnedBy(int owner)
        {
            int kept = 0;
            for (int i = 0; i < runCount; i++) {
                int slot = run[RunIndex(i)];
                if (!Drop(slot, owner))
                    run[RunIndex(kept++)] = slot;
            }
            int removed = runCount - kept;
            runCount = kept;
            kept = 0;
            for (int i = 0; i < heapCount; i++) {
                int slot = heap[i];
                if (!Drop(slot, owner))
                    heap[kept++] = slot;
            }
            removed += heapCount - kept;
            heapCount = kept;
            for (int hole = kept / 2 - 1; hole >= 0; hole--)
                SiftDown(hole, heap[hole]);
            return removed;
        }

        /// <summary>
        /// How many calls wait for a time before `limit`. Costs what is
        /// waiting: a bounded scan, for the rare block that reached its bound.
        /// </summary>
        public int CountBefore(TTime limit)
        {
            int count = 0;
            for (int i = 0; i < runCount; i++) {
                if (times[run[RunIndex(i)]].CompareTo(limit) < 0)
                    count++;
            }
            for (int i = 0; i < heapCount; i++) {
                if (times[heap[i]].CompareTo(limit) < 0)
                    count++;
            }
            return count;
        }

        // Frees `slot` when its call was sent by `owner`.
        private bool Drop(int slot, int owner)
        {
            if (items[slot].Owner != owner)
                return false;
            items[slot] = default(ZelvoEvent);
            free[freeCount++] = slot;
            return true;
        }

        // Whether the earliest call is the run's first; the schedule must
        // not be empty.
        private bool RunFirstIsEarliest()
        {
            return heapCount == 0 || (runCount > 0 && Before(run[runFirst], heap[0]));
        }

        // Where the run's i-th call (from its first) sits in the ring.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private int RunIndex(int i)
        {
            int index = runFirst + i;
            return index < run.Length ? index : index - run.Length;
        }

        // Puts `slot` at `top` or below it, where it keeps the heap's order.
        // The hole goes down to a leaf first, the earlier child rising at each
        // level, and `slot` then climbs back from there: one comparison a
        // level instead of two. The call that moves is the heap's last,
        // seldom an early one, so it climbs back few levels, if any.
        private void SiftDown(int top, int slot)
        {
            int hole = top;
            int child;
            while ((child = 2 * hole + 1) < heapCount) {
                if (child + 1 < heapCount && Before(heap[child + 1], heap[child]))
                    child++;
                heap[hole] = heap[child];
                hole = child;
            }
            SiftUp(top, hole, slot);
        }

        // Puts `slot` at `hole` or above it, up to `top`, where it keeps the
        // heap's order.
        private void SiftUp(int top, int hole, int slot)
        {
            while (hole > top) {
                int parent = (hole - 1) / 2;
                if (!Before(slot, heap[parent]))
                    break;
                heap[hole] = heap[parent];
                hole = parent;
            }
            heap[hole] = slot;
        }

        // Whether the call in slot a comes before the one in slot b. Inlined:
        // the heap's every step is one of these.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private bool Before(int a, int b)
        {
            int compared = times[a].CompareTo(times[b]);
            return compared < 0 || (compared == 0 && order[a] < order[b]);
        }
    }
}

using System;
using System.Runtime.CompilerServices;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Instrument calls waiting for their time, earliest first; calls for the
    /// same time come out in the order they were added. A binary heap of slot
    /// numbers over arrays sized at construction: adding and taking allocate
    /// nothing, cost O(log n) and move only slot numbers. One thread at a time.
    /// </summary>
    public sealed class ZelvoSchedule<TTime> where TTime : struct, IComparable<TTime>
    {
        // Per slot: the call, its time and its rank in the order of adding.
        private readonly ZelvoEvent[] items;
        private readonly TTime[] times;
        private readonly long[] order;
        // The heap of occupied slots, and the stack of free ones.
        private readonly int[] heap;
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
            heap = new int[capacity];
            free = new int[capacity];
            for (int i = 0; i < capacity; i++)
                free[i] = capacity - 1 - i;
            freeCount = capacity;
        }

        public int Count { get; private set; }

        public int Capacity
        {
            get { return items.Length; }
        }

        /// <summary>
        /// False, and nothing stored, when the schedule is full.
        /// </summary>
        public bool TryAdd(TTime time, ZelvoEvent item)
        {
            if (Count == items.Length)
                return false;
            int slot = free[--freeCount];
            items[slot] = item;
            times[slot] = time;
            order[slot] = added++;
            SiftUp(0, Count++, slot);
            return true;
        }

        /// <summary>
        /// The time of the earliest call; false when there is none.
        /// </summary>
        public bool TryPeek(out TTime time)
        {
            time = Count > 0 ? times[heap[0]] : default(TTime);
            return Count > 0;
        }

        /// <summary>
        /// Removes and returns the earliest call; the schedule must not be empty.
        /// </summary>
        public ZelvoEvent Take()
        {
            int earliest = heap[0];
            ZelvoEvent item = items[earliest];
            items[earliest] = default(ZelvoEvent);
            free[freeCount++] = earliest;
            int last = heap[--Count];
            if (Count > 0)
                SiftDown(0, last);
            return item;
        }

        // Puts `slot` at `top` or below it, where it keeps the heap's order.
        // The hole goes down to a leaf first, the earlier child rising at each
        // level, and `slot` then climbs back from there: one comparison a
        // level instead of two. The call that moves is the heap's last,
        // seldom an early one (calls are mostly added in time order), so it
        // climbs back few levels, if any.
        private void SiftDown(int top, int slot)
        {
            int hole = top;
            int child;
            while ((child = 2 * hole + 1) < Count) {
                if (child + 1 < Count && Before(heap[child + 1], heap[child]))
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

        /// <summary>
        /// Drops every waiting call. Costs what is waiting, not the capacity:
        /// it runs on the audio thread when a hard stop arrives.
        /// </summary>
        public void Clear()
        {
            for (int i = 0; i < Count; i++)
                free[freeCount++] = heap[i];
            Count = 0;
        }

        /// <summary>
        /// Drops every waiting call sent by `owner` (ZelvoEvent.Owner) and
        /// returns how many there were; the others keep their order. Costs
        /// what is waiting.
        /// </summary>
        public int RemoveOwnedBy(int owner)
        {
            int kept = 0;
            for (int i = 0; i < Count; i++) {
                int slot = heap[i];
                if (items[slot].Owner == owner) {
                    items[slot] = default(ZelvoEvent);
                    free[freeCount++] = slot;
                } else {
                    heap[kept++] = slot;
                }
            }
            int removed = Count - kept;
            Count = kept;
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
            for (int i = 0; i < Count; i++) {
                if (times[heap[i]].CompareTo(limit) < 0)
                    count++;
            }
            return count;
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

using System;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Instrument calls waiting for their time, earliest first; calls for the
    /// same time come out in the order they were added. A binary heap over
    /// arrays sized at construction: adding and taking allocate nothing and
    /// cost O(log n). One thread at a time.
    /// </summary>
    public sealed class ZelvoSchedule<TTime> where TTime : struct, IComparable<TTime>
    {
        private readonly TTime[] times;
        private readonly long[] order;
        private readonly ZelvoEvent[] items;
        private long added;

        public ZelvoSchedule(int capacity)
        {
            times = new TTime[capacity];
            order = new long[capacity];
            items = new ZelvoEvent[capacity];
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
            int hole = Count++;
            long rank = added++;
            while (hole > 0) {
                int parent = (hole - 1) / 2;
                if (!Before(time, rank, parent))
                    break;
                Move(parent, hole);
                hole = parent;
            }
            Put(hole, time, rank, item);
            return true;
        }

        /// <summary>
        /// The time of the earliest call; false when there is none.
        /// </summary>
        public bool TryPeek(out TTime time)
        {
            time = Count > 0 ? times[0] : default(TTime);
            return Count > 0;
        }

        /// <summary>
        /// Removes and returns the earliest call; the schedule must not be empty.
        /// </summary>
        public ZelvoEvent Take()
        {
            ZelvoEvent earliest = items[0];
            int last = --Count;
            TTime time = times[last];
            long rank = order[last];
            ZelvoEvent item = items[last];
            int hole = 0;
            while (true) {
                int child = 2 * hole + 1;
                if (child >= last)
                    break;
                if (child + 1 < last && Before(times[child + 1], order[child + 1], child))
                    child++;
                if (!Before(times[child], order[child], last))
                    break;
                Move(child, hole);
                hole = child;
            }
            if (last > 0)
                Put(hole, time, rank, item);
            items[last] = default(ZelvoEvent);
            return earliest;
        }

        public void Clear()
        {
            Array.Clear(items, 0, Count);
            Count = 0;
        }

        // Whether (time, rank) comes before the call at `index`.
        private bool Before(TTime time, long rank, int index)
        {
            int compared = time.CompareTo(times[index]);
            return compared < 0 || (compared == 0 && rank < order[index]);
        }

        private void Move(int from, int to)
        {
            Put(to, times[from], order[from], items[from]);
        }

        private void Put(int index, TTime time, long rank, ZelvoEvent item)
        {
            times[index] = time;
            order[index] = rank;
            items[index] = item;
        }
    }
}

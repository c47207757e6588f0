using System.Threading;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Notices an audio callback that has stopped coming: the audio thread
    /// counts its blocks (BlockArrived), and the main thread asks once a frame
    /// (Stalled) whether any came within `patience` seconds of audio time
    /// while they were expected. ZelvoInstrumentBehaviour uses it to recover
    /// a filter the engine dropped after a change of audio device.
    ///
    /// A main thread that was away longer than the patience (a paused editor,
    /// a long load) starts the wait over instead of calling that a stall, and
    /// so does a clock that went back. After MaxRecoveries stalls in a row
    /// without a block between them it stays quiet until a block arrives or
    /// a new device is announced, so a source that the engine silences on
    /// purpose is not rebuilt for ever. (The component expects no block at
    /// all from a source the engine made virtual, beyond the voice limit.)
    /// </summary>
    public sealed class ZelvoCallbackWatch
    {
        public const int MaxRecoveries = 2;

        private long blocks;
        private long seenBlocks;
        private double since = double.NaN;
        private double lastCheck = double.NaN;
        private int recoveries;

        /// <summary>
        /// The audio thread, every block; allocates nothing and takes no lock.
        /// </summary>
        public void BlockArrived()
        {
            Interlocked.Increment(ref blocks);
        }

        /// <summary>
        /// The main thread: waits afresh from `now`; with `newDevice`, every
        /// recovery is available again.
        /// </summary>
        public void Restart(double now, bool newDevice)
        {
            seenBlocks = Interlocked.Read(ref blocks);
            since = lastCheck = now;
            if (newDevice)
                recoveries = 0;
        }

        /// <summary>
        /// The main thread, once a frame: true when blocks were `expecting`
        /// since at least `patience` seconds before `now` and none came. The
        /// caller then recovers; the wait starts over from `now`.
        /// </summary>
        public bool Stalled(double now, bool expecting, double patience)
        {
            long count = Interlocked.Read(ref blocks);
            bool away = !(now >= lastCheck && now - lastCheck <= patience);
            lastCheck = now;
            if (count != seenBlocks) {
                seenBlocks = count;
                since = now;
                recoveries = 0;
                return false;
            }
            if (away || !expecting) {
                since = now;
                return false;
            }
            if (now - since < patience || recoveries >= MaxRecoveries)
                return false;
            recoveries++;
            since = now;
            return true;
        }
    }
}

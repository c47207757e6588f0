#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // The audio thread: takes the queued calls, hands the instrument the timed
    // ones due, and plays the block.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        // The audio thread. While closed the audio passes untouched, as through
        // a disabled filter.
        private void OnAudioFilterRead(float[] data, int channels)
        {
            watch.BlockArrived();
            if (Interlocked.CompareExchange(ref audioState, Busy, Idle) != Idle)
                return;
            try {
                ZelvoInstrument current = instrument;
                int frames = channels > 0 ? data.Length / channels : 0;
                double blockTime = BlockTime(frames);
                TakeCalls(current, frames);
                ScheduleDue(current, blockTime, frames);
                if (toneOnly && !onListener)
                    FeedTone(data, channels);
                int extra = channels - InstrumentChannels;
                bool carry = extra > 0 && extra <= surplus.Length;
                int piece = carry ? Math.Min(current.BlockSize, surplus.Length / extra) : current.BlockSize;
                for (int first = 0; first < frames; first += piece) {
                    int count = Math.Min(piece, frames - first);
                    if (carry)
                        CopySurplus(data, first, count, channels, true);
                    current.Process(data, first, count, channels, memory);
                    if (carry)
                        CopySurplus(data, first, count, channels, false);
                }
            } finally {
                Volatile.Write(ref audioState, Idle);
            }
        }

        // The queued calls in their order, a hard stop where one was made:
        // plain calls made now, timed ones kept for their block. A block of
        // `frames` takes at most CallsPerBlock(frames); the rest waits.
        private void TakeCalls(ZelvoInstrument current, int frames)
        {
            events.DrainTo(current, memory, scheduled, ref unscheduledEvents, CallsPerBlock(frames), ref deferredEvents);
        }

        /// <summary>
        /// The most calls one block of `frames` frames takes from the queue:
        /// two per frame, and at least MinCallsPerBlock.
        /// </summary>
        public static int CallsPerBlock(int frames)
        {
            return Math.Max(MinCallsPerBlock, 2 * Math.Min(frames, int.MaxValue / 2));
        }

        /// <summary>
        /// The most timed calls one block of `frames` frames makes, each
        /// cutting the block where it falls: one per four frames, and at least
        /// MinTimedCallsPerBlock.
        /// </summary>
        public static int TimedCallsPerBlock(int frames)
        {
            return Math.Max(MinTimedCallsPerBlock, frames / 4);
        }

        // A constant 1.0 on the instrument's channels; host channels beyond
        // them keep their audio.
        private static void FeedTone(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++) {
                if (channels <= InstrumentChannels || i % channels < InstrumentChannels)
                    data[i] = 1f;
            }
        }

        // Saves (or puts back) the host channels beyond the instrument's six
        // of `count` frames from `first`: the library silences them.
        private void CopySurplus(float[] data, int first, int count, int channels, bool save)
        {
            int extra = channels - InstrumentChannels;
            for (int f = 0; f < count; f++) {
                int from = (first + f) * channels + InstrumentChannels;
                int to = f * extra;
                for (int c = 0; c < extra; c++) {
                    if (save)
                        surplus[to + c] = data[from + c];
                    else
                        data[from + c] = surplus[to + c];
                }
            }
        }
    }
}
#endif

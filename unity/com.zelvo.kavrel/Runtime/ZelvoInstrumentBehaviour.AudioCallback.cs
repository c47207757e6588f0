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
                double blockTime = AudioSettings.dspTime;
                TakeCalls(current);
                int frames = channels > 0 ? data.Length / channels : 0;
                ScheduleDue(current, blockTime, frames);
                // Channels beyond the instrument's carry the tone's constant,
                // not audio: the library silences them.
                int extra = channels - InstrumentChannels;
                bool carry = extra > 0 && extra <= surplus.Length && !PlaysTone;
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
        // plain calls made now, timed ones kept for their block.
        private void TakeCalls(ZelvoInstrument current)
        {
            events.DrainTo(current, memory, scheduled, ref unscheduledEvents);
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

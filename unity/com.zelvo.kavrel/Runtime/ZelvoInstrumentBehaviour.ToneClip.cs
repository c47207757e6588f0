#if UNITY_5_3_OR_NEWER
using System;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // Tone Only: the source plays a constant 1.0, so the engine pans it
    // (stereo pan, the panning of spatial blend, spread) before the filter
    // as it pans any clip, and the instrument multiplies that panned signal.
    // Overwriting the filter's input instead would throw the panning away.
    // The source's own clip is given back when Tone Only is turned off or
    // the component is disabled: without the filter the constant would
    // sound as it is.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        // Short: it loops, and its level is the same at every frame and rate.
        private const int ToneClipFrames = 4096;

        [NonSerialized] private AudioClip toneClip;
        // What the source played before it was given the tone.
        [NonSerialized] private AudioClip lentClip;
        [NonSerialized] private bool lentLoop;

        // Whether the source plays the tone now: the instrument's input is
        // then the constant, on every host channel.
        private bool PlaysTone
        {
            get { return toneOnly && !onListener && source != null; }
        }

        // Main thread, while enabled: gives the source the tone, or its own
        // clip back, as Tone Only now says.
        private void ApplyToneOnly()
        {
            if (PlaysTone)
                LendTone();
            else
                GiveClipBack();
        }

        private void LendTone()
        {
            if (toneClip == null) {
                toneClip = AudioClip.Create("Zelvo Kavrel tone", ToneClipFrames, 1,
                                            AudioSettings.outputSampleRate > 0 ? AudioSettings.outputSampleRate : 48000,
                                            false);
                var ones = new float[ToneClipFrames];
                for (int i = 0; i < ones.Length; i++)
                    ones[i] = 1f;
                toneClip.SetData(ones, 0);
            }
            if (source.clip == toneClip)
                return;
            bool playing = source.isPlaying;
            lentClip = source.clip;
            lentLoop = source.loop;
            source.clip = toneClip;
            source.loop = true;
            // A new clip stops a playing source.
            if (playing)
                source.Play();
        }

        // The clip is this component's alone: it goes with it.
        private void DestroyToneClip()
        {
            GiveClipBack();
            if (toneClip == null)
                return;
            Destroy(toneClip);
            toneClip = null;
        }

        private void GiveClipBack()
        {
            if (source == null || toneClip == null || source.clip != toneClip)
                return;
            bool playing = source.isPlaying;
            source.clip = lentClip;
            source.loop = lentLoop;
            lentClip = null;
            if (playing)
                source.Play();
        }
    }
}
#endif

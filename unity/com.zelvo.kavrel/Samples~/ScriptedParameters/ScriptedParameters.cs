using UnityEngine;
using Zelvo.Kavrel;

namespace Zelvo.Kavrel.Samples
{
    // Drives the instrument from code with named parameters: an arpeggio
    // whose level swells and fades, then a Panic press. Names resolve to the
    // right index for any voice count; a name the voice count lacks (Panic
    // with one voice) is refused with false. Every call is laid out at
    // Start, at its time on the audio clock (AudioSettings.dspTime), so the
    // arpeggio keeps its rhythm to the frame, even with Time.timeScale at 0.
    //
    // Add it to an empty GameObject: it brings an AudioSource and the
    // instrument, and plays the source without a clip, so the instrument's
    // voices sound as plain tones (Tone Only).
    [RequireComponent(typeof(AudioSource))]
    [RequireComponent(typeof(ZelvoInstrumentBehaviour))]
    public sealed class ScriptedParameters : MonoBehaviour
    {
        private static readonly int[] Chord = { 57, 60, 64, 69 };
        // How far ahead of the audio clock the arpeggio starts: more than one
        // DSP buffer, so its first note is not late.
        private const double Lead = 0.1;

        [SerializeField, Range(0.05f, 2f), Tooltip("Seconds between the arpeggio's notes.")]
        private float step = 0.25f;

        private ZelvoInstrumentBehaviour instrument;

        private void Awake()
        {
            instrument = GetComponent<ZelvoInstrumentBehaviour>();
            instrument.ToneOnly = true;
        }

        private void Start()
        {
            // The instrument is an audio filter: it runs only while its source plays.
            AudioSource source = GetComponent<AudioSource>();
            if (!source.isPlaying)
                source.Play();
            double at = AudioSettings.dspTime + Lead;
            instrument.SetParameterAt(at, ZelvoParameter.Volume, -30f);
            for (int round = 0; round < 4; round++) {
                foreach (int pitch in Chord) {
                    instrument.NoteOnAt(at, pitch);
                    // Swell over the first rounds, fade over the last ones.
                    float volume = round < 2 ? -30f + 10f * (round + 1) : -10f - 10f * (round - 1);
                    instrument.SetParameterAt(at, ZelvoParameter.Volume, volume);
                    at += step;
                    instrument.NoteOffAt(at, pitch);
                }
            }
            if (!instrument.SetParameterAt(at, ZelvoParameter.Panic, 1f))
                instrument.AllNotesOffAt(at, true);  // one voice: no Panic button
            instrument.SetParameterAt(at + step, ZelvoParameter.Panic, 0f);
        }
    }
}

using UnityEngine;
using Zelvo.Kavrel;

namespace Zelvo.Kavrel.Samples
{
    // Plays a phrase into the "Zelvo Kavrel" effect of an Audio Mixer group,
    // every note on its frame of the audio clock, and plays it again as long
    // as the object is enabled.
    //
    // In the Audio Mixer window add the effect to a group (Add Effect > Zelvo
    // Kavrel) and leave its Instance at 1, route a playing AudioSource to the
    // group (the effect multiplies what the group carries, so give the source
    // a clip), and add this script to any GameObject.
    public sealed class MixerPhrase : MonoBehaviour
    {
        // (pitch, beats) of the phrase.
        private static readonly int[,] Phrase = { { 60, 1 }, { 64, 1 }, { 67, 1 }, { 72, 2 }, { 67, 1 }, { 72, 3 } };

        [SerializeField, Tooltip("The Instance of the mixer effect to play.")]
        private int instance = 1;

        [SerializeField, Range(40f, 240f), Tooltip("Tempo of the phrase in beats a minute.")]
        private float tempo = 120f;

        [SerializeField, Range(0.05f, 1f),
         Tooltip("How far ahead of the audio clock the phrase is scheduled, in seconds: more than one DSP buffer.")]
        private float lead = 0.2f;

        private ZelvoMixerInstrument mixer;
        private double nextStart;

        private void Start()
        {
            mixer = new ZelvoMixerInstrument(instance);
            nextStart = AudioSettings.dspTime + lead;
            Schedule();
        }

        // Each phrase is scheduled whole, one lead before it starts, so no
        // frame of the game's (or a pause of its time scale) can delay a note.
        private void Update()
        {
            if (AudioSettings.dspTime + lead >= nextStart)
                Schedule();
        }

        private void OnDisable()
        {
            if (mixer != null)
                mixer.AllNotesOff();
        }

        private void Schedule()
        {
            double beat = 60.0 / tempo;
            double time = nextStart;
            for (int i = 0; i < Phrase.GetLength(0); i++) {
                double length = Phrase[i, 1] * beat;
                // A refused note logs why once (no effect with this Instance, say).
                if (mixer.NoteOnAt(time, Phrase[i, 0]))
                    mixer.NoteOffAt(time + 0.9 * length, Phrase[i, 0]);
                time += length;
            }
            nextStart = time + beat;
        }
    }
}

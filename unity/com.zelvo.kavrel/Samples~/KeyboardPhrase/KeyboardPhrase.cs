using UnityEngine;
using Zelvo.Kavrel;

namespace Zelvo.Kavrel.Samples
{
    // Play the instrument from the keyboard: the keys A S D F G H J K hold the
    // notes of a C major scale while pressed, and Space plays a short phrase.
    // Uses the Input Manager (Edit > Project Settings > Player > Active Input
    // Handling must include it).
    //
    // Add it to an empty GameObject: it brings an AudioSource and the
    // instrument, and plays the source without a clip, so the instrument's
    // voices sound as plain tones (Tone Only).
    [RequireComponent(typeof(AudioSource))]
    [RequireComponent(typeof(ZelvoInstrumentBehaviour))]
    public sealed class KeyboardPhrase : MonoBehaviour
    {
        private static readonly KeyCode[] Keys = {
            KeyCode.A, KeyCode.S, KeyCode.D, KeyCode.F, KeyCode.G, KeyCode.H, KeyCode.J, KeyCode.K,
        };
        private static readonly int[] Scale = { 60, 62, 64, 65, 67, 69, 71, 72 };
        // (pitch, beats) of the phrase played by Space.
        private static readonly int[,] Phrase = { { 60, 1 }, { 64, 1 }, { 67, 1 }, { 72, 2 }, { 67, 1 }, { 72, 3 } };

        // How far ahead of the audio clock the phrase starts: more than one
        // DSP buffer, so its first note is not late.
        private const double Lead = 0.1;

        [SerializeField, Range(40f, 240f), Tooltip("Tempo of the phrase in beats a minute.")]
        private float tempo = 120f;

        private ZelvoInstrumentBehaviour instrument;

        private void Awake()
        {
            instrument = GetComponent<ZelvoInstrumentBehaviour>();
            instrument.ToneOnly = true;
        }

        // The instrument is an audio filter: it runs only while its source plays.
        private void Start()
        {
            AudioSource source = GetComponent<AudioSource>();
            if (!source.isPlaying)
                source.Play();
        }

        private void Update()
        {
            for (int i = 0; i < Keys.Length; i++) {
                if (Input.GetKeyDown(Keys[i]))
                    instrument.NoteOn(Scale[i]);
                if (Input.GetKeyUp(Keys[i]))
                    instrument.NoteOff(Scale[i]);
            }
            if (Input.GetKeyDown(KeyCode.Space))
                PlayPhrase();
        }

        // Every note of the phrase at once, each at its time on the audio
        // clock: the phrase keeps its rhythm to the frame whatever the frame
        // rate, and Time.timeScale (a paused game) cannot hold a note.
        private void PlayPhrase()
        {
            double beat = 60.0 / tempo;
            double at = AudioSettings.dspTime + Lead;
            for (int i = 0; i < Phrase.GetLength(0); i++) {
                instrument.NoteOnAt(at, Phrase[i, 0]);
                at += Phrase[i, 1] * beat;
                instrument.NoteOffAt(at, Phrase[i, 0]);
            }
        }

        private void OnDisable()
        {
            instrument.AllNotesOff();
        }
    }
}

using UnityEngine;
using Zelvo.Kavrel;

namespace Zelvo.Kavrel.Samples
{
    // Plays a MIDI file on the instrument with ZelvoMidiPlayer, looping. The
    // player schedules each note ahead at its frame on the audio clock, so
    // the tune keeps its time to the frame whatever the frame rate.
    //
    // Add it to an empty GameObject: it brings an AudioSource, the instrument
    // and the player, and plays the source without a clip, so the voices
    // sound as plain tones (Tone Only). Without a file of your own it plays
    // the sample's tune, Resources/ZelvoKavrelMidiTune.bytes, which abc2midi
    // made from MidiTune.abc.
    [RequireComponent(typeof(AudioSource))]
    [RequireComponent(typeof(ZelvoInstrumentBehaviour))]
    [RequireComponent(typeof(ZelvoMidiPlayer))]
    public sealed class MidiTune : MonoBehaviour
    {
        private const string TuneResource = "ZelvoKavrelMidiTune";
        // How far ahead of the audio clock the tune starts: more than one
        // DSP buffer, so its first notes are not late.
        private const double Lead = 0.1;

        [SerializeField, Tooltip("A Standard MIDI File renamed to .bytes; empty: the sample's own tune.")]
        private TextAsset midiFile;

        private ZelvoMidiPlayer player;

        private void Awake()
        {
            var instrument = GetComponent<ZelvoInstrumentBehaviour>();
            instrument.ToneOnly = true;
            player = GetComponent<ZelvoMidiPlayer>();
            player.Instrument = instrument;
            player.Loop = true;
        }

        private void Start()
        {
            // The instrument is an audio filter: it runs only while its source plays.
            AudioSource source = GetComponent<AudioSource>();
            if (!source.isPlaying)
                source.Play();
            player.Load(midiFile != null ? midiFile : Resources.Load<TextAsset>(TuneResource));
            player.Play(AudioSettings.dspTime + Lead);
        }
    }
}

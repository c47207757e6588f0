using System;
using System.Reflection;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The instrument component, driven the way the engine drives it: its
    // messages called by name, the audio callback from whichever thread calls
    // AudioFilterRead, which first lets the source beside it play into the
    // block (its clip, if it plays one; otherwise the block as the test gave
    // it stands for what the source plays).
    public sealed class Driven
    {
        public readonly ZelvoInstrumentBehaviour Component;
        public readonly Action<float[], int> AudioFilterRead;
        private readonly Action awake, enable, disable, destroy, validate, update;

        // `component` (when not null) is one already added to a game object.
        public Driven(int voices, bool toneOnly, ZelvoInstrumentBehaviour component = null)
        {
            if (component == null) {
                // On an object of its own, beside a playing source.
                var holder = new GameObject("instrument");
                holder.AddComponent<AudioSource>().Play();
                component = holder.AddComponent<ZelvoInstrumentBehaviour>();
            }
            Component = component;
            Component.Voices = voices;
            Component.ToneOnly = toneOnly;
            awake = Message<Action>("Awake");
            enable = Message<Action>("OnEnable");
            disable = Message<Action>("OnDisable");
            destroy = Message<Action>("OnDestroy");
            validate = Message<Action>("OnValidate");
            update = Message<Action>("Update");
            var filter = Message<Action<float[], int>>("OnAudioFilterRead");
            AudioSource source = component.GetComponent<AudioSource>();
            AudioFilterRead = source == null ? filter : (data, channels) => source.PlayThroughFilter(data, channels, filter);
        }

        public void Awake() { awake(); }
        public void Enable() { enable(); }
        public void Disable() { disable(); }
        public void Destroy() { destroy(); }
        // What the Inspector sends after changing a field.
        public void Validate() { validate(); }
        // What the Inspector does: writes the serialized field, then sends OnValidate.
        public void Edit(string field, object value)
        {
            Field(field).SetValue(Component, value);
            Validate();
        }

        // A private field of the component, for what only the Inspector or
        // the engine's deserialisation would set or see.
        public static FieldInfo Field(string name)
        {
            return typeof(ZelvoInstrumentBehaviour).GetField(name, BindingFlags.Instance | BindingFlags.NonPublic);
        }

        // What the engine sends once a frame.
        public void Update() { update(); }

        // Disabled and destroyed, as when its scene ends.
        public void Stop()
        {
            Disable();
            Destroy();
        }

        private T Message<T>(string name) where T : class
        {
            MethodInfo method = typeof(ZelvoInstrumentBehaviour).GetMethod(
                name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            return Delegate.CreateDelegate(typeof(T), Component, method) as T;
        }

        // The component's record of the notes its instrument holds.
        public ZelvoInstrumentMemory Memory
        {
            get { return (ZelvoInstrumentMemory)Field("memory").GetValue(Component); }
        }

        // The level its instrument plays at now.
        public float Volume
        {
            get {
                var instrument = (ZelvoInstrument)Field("instrument").GetValue(Component);
                return instrument.GetParameter(ZelvoParameter.Volume);
            }
        }

        // The pitches of the notes its instrument holds, oldest first.
        public int[] HeldPitches
        {
            get {
                ZelvoInstrumentMemory memory = Memory;
                var pitches = new int[memory.HeldNotes];
                for (int i = 0; i < pitches.Length; i++)
                    pitches[i] = memory.HeldPitch(i);
                return pitches;
            }
        }

        // A MIDI player's message, as the engine sends it.
        public static void Send(ZelvoMidiPlayer player, string message)
        {
            typeof(ZelvoMidiPlayer).GetMethod(message, BindingFlags.Instance | BindingFlags.NonPublic)
                .Invoke(player, null);
        }

        public static Driven Started(int voices, bool toneOnly, ZelvoInstrumentBehaviour component = null)
        {
            var driven = new Driven(voices, toneOnly, component);
            driven.Awake();
            driven.Enable();
            return driven;
        }
    }

    public static class Device
    {
        // What the next instrument is built for.
        public static void Use(int bufferLength, int sampleRate)
        {
            AudioSettings.BufferLength = bufferLength;
            AudioSettings.SampleRate = sampleRate;
        }
    }
}

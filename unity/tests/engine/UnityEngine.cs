using System;
using System.Collections.Generic;
using System.Threading;

// A stand-in for the few engine types the instrument component and the
// package's tests use, so both can be compiled and driven here without the
// engine. Tests set the audio configuration and the clocks and call the
// component's messages themselves; a game object only holds components, and
// an audio source plays its clip into its filter as a test drives it. What
// only the engine can do
// (scenes, activation, coroutines, sound) throws NotSupportedException;
// Destroy only marks an object destroyed.
namespace UnityEngine
{
    public class Object
    {
        // Only marks the object: no message is sent, nothing is removed.
        public static void Destroy(Object target)
        {
            target.Destroyed = true;
        }

        public bool Destroyed { get; private set; }
    }

    public class Component : Object
    {
        // Null for a component made with `new`, as tests make them: it then
        // finds no other component.
        public GameObject gameObject { get; internal set; }

        public T GetComponent<T>() where T : Component
        {
            return gameObject == null ? null : gameObject.GetComponent<T>();
        }
    }

    public class Behaviour : Component
    {
        private bool isEnabled = true;

        // A change sends OnDisable or OnEnable, as the engine does for an
        // active object; tests send the first OnEnable themselves.
        public bool enabled
        {
            get { return isEnabled; }
            set {
                if (value == isEnabled)
                    return;
                isEnabled = value;
                System.Reflection.MethodInfo message = GetType().GetMethod(
                    value ? "OnEnable" : "OnDisable",
                    System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Public |
                    System.Reflection.BindingFlags.NonPublic);
                if (message != null)
                    message.Invoke(this, null);
            }
        }
    }

    public class MonoBehaviour : Behaviour
    {
        public Coroutine StartCoroutine(System.Collections.IEnumerator routine)
        {
            throw new NotSupportedException("coroutines need the engine");
        }
    }

    public sealed class Coroutine
    {
    }

    // The engine makes these from imported files; here tests make them from bytes.
    public class TextAsset : Object
    {
        private readonly byte[] content;

        public TextAsset(byte[] content)
        {
            this.content = content;
        }

        public byte[] bytes
        {
            get { return (byte[])content.Clone(); }
        }
    }

    // Loads from the folders tests name, as the engine loads from every
    // folder called Resources: "name" finds name.bytes, as a TextAsset.
    public static class Resources
    {
        public static readonly List<string> Folders = new List<string>();

        public static T Load<T>(string path) where T : Object
        {
            if (typeof(T) != typeof(TextAsset))
                throw new NotSupportedException("only TextAssets are loaded here");
            foreach (string folder in Folders) {
                string file = System.IO.Path.Combine(folder, path + ".bytes");
                if (System.IO.File.Exists(file))
                    return (T)(Object)new TextAsset(System.IO.File.ReadAllBytes(file));
            }
            return null;
        }
    }

    // Holds components; AddComponent sends no message.
    public sealed class GameObject : Object
    {
        private readonly List<Component> components = new List<Component>();

        public GameObject(string name)
        {
        }

        public void SetActive(bool value)
        {
            throw new NotSupportedException("activating game objects needs the engine");
        }

        public T AddComponent<T>() where T : Component
        {
            return (T)AddComponent(typeof(T));
        }

        public Component AddComponent(Type type)
        {
            var component = (Component)Activator.CreateInstance(type);
            component.gameObject = this;
            components.Add(component);
            return component;
        }

        public T GetComponent<T>() where T : Component
        {
            foreach (Component component in components) {
                T found = component as T;
                if (found != null)
                    return found;
            }
            return null;
        }
    }

    // Samples made in code (AudioClip.Create, then SetData); counts the clips made.
    public sealed class AudioClip : Object
    {
        public static int Created;
        private readonly float[] data;

        private AudioClip(string name, int lengthSamples, int channels, int frequency)
        {
            this.name = name;
            samples = lengthSamples;
            this.channels = channels;
            this.frequency = frequency;
            data = new float[lengthSamples * channels];
        }

        public string name { get; private set; }
        public int samples { get; private set; }
        public int channels { get; private set; }
        public int frequency { get; private set; }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream)
        {
            Created++;
            return new AudioClip(name, lengthSamples, channels, frequency);
        }

        public bool SetData(float[] values, int offsetSamples)
        {
            Array.Copy(values, 0, data, offsetSamples * channels, Math.Min(values.Length, data.Length - offsetSamples * channels));
            return true;
        }

        // One sample, for the source's playing (GetData would need an array).
        internal float Sample(int frame, int channel)
        {
            return data[frame * channels + channel];
        }

        public bool GetData(float[] values, int offsetSamples)
        {
            Array.Copy(data, offsetSamples * channels, values, 0, Math.Min(values.Length, data.Length - offsetSamples * channels));
            return true;
        }
    }

    // Plays its clip into its filters as far as a test drives it: it knows
    // whether it plays, counts its starts, and keeps the clip's position.
    // Play starts a stopped source from the clip's start; Stop rewinds it.
    // Tests set Virtual (the engine culls the source beyond its voice limit:
    // no filter runs) and PanGains.
    public sealed class AudioSource : Behaviour
    {
        public bool isPlaying { get; private set; }
        public int Starts;
        private AudioClip playing;

        // A new clip stops a playing source (the stricter of what the engine
        // may do; the component plays it again either way).
        public AudioClip clip
        {
            get { return playing; }
            set {
                if (value != playing)
                    isPlaying = false;
                playing = value;
            }
        }
        public bool loop { get; set; }
        public int timeSamples { get; set; }
        // Stored only: tests give the pan as PanGains.
        public float panStereo { get; set; }

        // The gain the engine's panning (stereo pan, the panning of spatial
        // blend, spread) gives each output channel, before the filters, as
        // users of other audio integrations report it acts; 1 where absent.
        public float[] PanGains;

        public bool Virtual;

        public bool isVirtual
        {
            get { return Virtual; }
        }

        public void Play()
        {
            if (!isPlaying)
                timeSamples = 0;
            isPlaying = true;
            Starts++;
        }

        public void Stop()
        {
            isPlaying = false;
            timeSamples = 0;
        }

        // One block of the engine's audio thread for this source: the source
        // plays into it, then `filter` (the filter's OnAudioFilterRead) runs.
        public void PlayThroughFilter(float[] data, int channels, Action<float[], int> filter)
        {
            FillFilterInput(data, channels);
            filter(data, channels);
        }

        // What the engine hands the first filter for one block of
        // `channels` channels: the clip from its position (a mono clip on
        // every channel), each channel times its pan gain, looping or ending
        // with the clip. Without a playing clip the data is left as given,
        // standing for what a test plays through the filter.
        private void FillFilterInput(float[] data, int channels)
        {
            // Read once: the main thread may swap the clip meanwhile, as
            // the engine lets it.
            AudioClip playing = clip;
            if (!isPlaying || playing == null || channels <= 0)
                return;
            int position = Math.Min(timeSamples, playing.samples);
            for (int f = 0; f < data.Length / channels; f++) {
                if (position >= playing.samples && loop)
                    position = 0;
                bool ended = position >= playing.samples;
                for (int c = 0; c < channels; c++) {
                    float gain = PanGains != null && c < PanGains.Length ? PanGains[c] : 1f;
                    float sample = ended ? 0f : playing.Sample(position, playing.channels == 1 ? 0 : c % playing.channels);
                    data[f * channels + c] = sample * gain;
                }
                if (!ended)
                    position++;
            }
            timeSamples = position;
        }

        public void Pause()
        {
            isPlaying = false;
        }

        public void UnPause()
        {
            isPlaying = true;
        }
    }

    public sealed class AudioListener : Behaviour
    {
    }

    public class CustomYieldInstruction
    {
    }

    public sealed class WaitForSeconds
    {
        public WaitForSeconds(float seconds)
        {
        }
    }

    public sealed class WaitForSecondsRealtime : CustomYieldInstruction
    {
        public WaitForSecondsRealtime(float seconds)
        {
        }
    }

    public static class Mathf
    {
        public static float Max(float a, float b)
        {
            return Math.Max(a, b);
        }

        public static float Abs(float f)
        {
            return Math.Abs(f);
        }
    }

    public enum KeyCode
    {
        Space = 32,
        A = 97, D = 100, F = 102, G = 103, H = 104, J = 106, K = 107, S = 115,
    }

    public static class Input
    {
        public static bool GetKeyDown(KeyCode key)
        {
            throw new NotSupportedException("the keyboard needs the engine");
        }

        public static bool GetKeyUp(KeyCode key)
        {
            throw new NotSupportedException("the keyboard needs the engine");
        }
    }

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public RequireComponent(Type type)
        {
            m_Type0 = type;
        }

        public Type m_Type0;
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class TooltipAttribute : Attribute
    {
        public TooltipAttribute(string tooltip)
        {
            Tooltip = tooltip;
        }

        public string Tooltip { get; private set; }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class RangeAttribute : Attribute
    {
        public RangeAttribute(float min, float max)
        {
            Min = min;
            Max = max;
        }

        public float Min { get; private set; }
        public float Max { get; private set; }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class MinAttribute : Attribute
    {
        public MinAttribute(float min)
        {
            Min = min;
        }

        public float Min { get; private set; }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class AddComponentMenu : Attribute
    {
        public AddComponentMenu(string menuName)
        {
            MenuName = menuName;
        }

        public string MenuName { get; private set; }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class HelpURLAttribute : Attribute
    {
        public HelpURLAttribute(string url)
        {
            URL = url;
        }

        public string URL { get; private set; }
    }

    public enum RuntimeInitializeLoadType
    {
        AfterSceneLoad = 0,
        BeforeSceneLoad = 1,
        AfterAssembliesLoaded = 2,
        BeforeSplashScreen = 3,
        SubsystemRegistration = 4,
    }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class RuntimeInitializeOnLoadMethodAttribute : Attribute
    {
        public RuntimeInitializeOnLoadMethodAttribute(RuntimeInitializeLoadType loadType)
        {
        }
    }

    public enum RuntimePlatform
    {
        OSXEditor = 0,
        OSXPlayer = 1,
        WindowsPlayer = 2,
        WindowsEditor = 7,
        IPhonePlayer = 8,
        Android = 11,
        LinuxPlayer = 13,
        LinuxEditor = 16,
        WebGLPlayer = 17,
    }

    public static class Application
    {
        // What the program runs as; tests change it.
        public static RuntimePlatform Platform = RuntimePlatform.LinuxPlayer;

        public static RuntimePlatform platform
        {
            get { return Platform; }
        }

        public static bool isEditor
        {
            get {
                return Platform == RuntimePlatform.LinuxEditor || Platform == RuntimePlatform.WindowsEditor ||
                       Platform == RuntimePlatform.OSXEditor;
            }
        }
    }

    // Keeps what was logged, for tests to read.
    public static class Debug
    {
        public static readonly List<string> Errors = new List<string>();
        public static readonly List<string> Warnings = new List<string>();

        public static void LogError(object message, Object context)
        {
            lock (Errors)
                Errors.Add(message.ToString());
            Console.Error.WriteLine(message);
        }

        public static void LogWarning(object message)
        {
            LogWarning(message, null);
        }

        public static void LogWarning(object message, Object context)
        {
            lock (Warnings)
                Warnings.Add(message.ToString());
            Console.Error.WriteLine(message);
        }
    }

    public class UnityException : Exception
    {
        public UnityException(string message) : base(message)
        {
        }
    }

    public struct AudioConfiguration
    {
        public int dspBufferSize;
        public int sampleRate;
    }

    public static class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        // What the "device" is set to, and how far its clock has run; tests change them.
        public static int BufferLength = 1024;
        public static int SampleRate = 48000;
        public static double DspTime;

        public static double dspTime
        {
            get { return DspTime; }
        }

        // When set, the only thread that may read the output rate, as the
        // engine answers it on its main thread only; tests set it, and count
        // the reads refused.
        public static Thread MainThread;
        public static int RefusedRateReads;

        public static int outputSampleRate
        {
            get {
                if (MainThread != null && Thread.CurrentThread != MainThread) {
                    Interlocked.Increment(ref RefusedRateReads);
                    throw new UnityException("get_outputSampleRate can only be called from the main thread.");
                }
                return SampleRate;
            }
        }

        public static void GetDSPBufferSize(out int bufferLength, out int numBuffers)
        {
            bufferLength = BufferLength;
            numBuffers = 4;
        }

        // What the engine's reset with a configuration does, as far as the
        // component sees it: the configuration-change message.
        public static AudioConfiguration GetConfiguration()
        {
            return new AudioConfiguration { dspBufferSize = BufferLength, sampleRate = SampleRate };
        }

        public static bool Reset(AudioConfiguration configuration)
        {
            Reconfigure(configuration.dspBufferSize, configuration.sampleRate);
            return true;
        }

        public static int ListenerCount
        {
            get { return OnAudioConfigurationChanged == null ? 0 : OnAudioConfigurationChanged.GetInvocationList().Length; }
        }

        public static void Reconfigure(int bufferLength, int sampleRate)
        {
            BufferLength = bufferLength;
            SampleRate = sampleRate;
            AudioConfigurationChangeHandler listeners = OnAudioConfigurationChanged;
            if (listeners != null)
                listeners(true);
        }
    }
}

namespace UnityEngine.TestTools
{
    // Marks an engine-driven (coroutine) test; only the engine's test runner
    // runs these.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class UnityTestAttribute : Attribute
    {
    }
}

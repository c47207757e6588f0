using System;
using System.Collections.Generic;
using System.Threading;

// A stand-in for the few engine types the instrument component and the
// package's tests use, so both can be compiled and driven here without the
// engine. Tests set the audio configuration and the clocks and call the
// component's messages themselves; a game object only holds components, and
// an audio source only knows whether it plays. What only the engine can do
// (scenes, activation, coroutines, sound) throws NotSupportedException.
namespace UnityEngine
{
    public class Object
    {
        public static void Destroy(Object target)
        {
            throw new NotSupportedException("destroying objects needs the engine");
        }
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

    // Plays nothing: it only knows whether it plays, and counts its starts;
    // tests make it virtual (what the engine does beyond its voice limit).
    public sealed class AudioSource : Behaviour
    {
        public bool isPlaying { get; private set; }
        public int Starts;
        public bool Virtual;

        public bool isVirtual
        {
            get { return Virtual; }
        }

        public void Play()
        {
            isPlaying = true;
            Starts++;
        }

        public void Stop()
        {
            isPlaying = false;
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

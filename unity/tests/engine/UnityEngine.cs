using System;
using System.Collections.Generic;

// A stand-in for the few engine types the instrument component and the
// package's tests use, so both can be compiled and driven here without the
// engine. Tests set the audio configuration and call the component's
// messages themselves; what only the engine can do (scenes, game objects,
// audio sources) throws NotSupportedException.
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
        public T GetComponent<T>() where T : Component
        {
            throw new NotSupportedException("finding components needs the engine");
        }
    }

    public class Behaviour : Component
    {
        // The engine also sends OnEnable and OnDisable when this changes;
        // tests call those messages themselves.
        public bool enabled { get; set; } = true;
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

    public sealed class GameObject : Object
    {
        public GameObject(string name)
        {
            throw new NotSupportedException("game objects need the engine");
        }

        public void SetActive(bool value)
        {
            throw new NotSupportedException("game objects need the engine");
        }

        public T AddComponent<T>() where T : Component
        {
            throw new NotSupportedException("game objects need the engine");
        }

        public T GetComponent<T>() where T : Component
        {
            throw new NotSupportedException("game objects need the engine");
        }
    }

    public sealed class AudioSource : Behaviour
    {
        public void Play()
        {
            throw new NotSupportedException("playing audio needs the engine");
        }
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
        }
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
        public static RuntimePlatform platform
        {
            get { return RuntimePlatform.LinuxPlayer; }
        }
    }

    // Keeps what was logged, for tests to read.
    public static class Debug
    {
        public static readonly List<string> Errors = new List<string>();

        public static void LogError(object message, Object context)
        {
            lock (Errors)
                Errors.Add(message.ToString());
            Console.Error.WriteLine(message);
        }
    }

    public static class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        // What the "device" is set to; tests change it.
        public static int BufferLength = 1024;
        public static int SampleRate = 48000;

        // The audio clock in seconds; tests script it before each callback.
        public static double DspTime = 0;

        public static int outputSampleRate
        {
            get { return SampleRate; }
        }

        public static double dspTime
        {
            get { return DspTime; }
        }

        public static void GetDSPBufferSize(out int bufferLength, out int numBuffers)
        {
            bufferLength = BufferLength;
            numBuffers = 4;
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

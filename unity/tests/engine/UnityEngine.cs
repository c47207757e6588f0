using System;

// A stand-in for the few engine types the instrument component uses, so the
// component can be compiled and driven here without the engine. Tests set
// the audio configuration and call the component's messages themselves.
namespace UnityEngine
{
    public class MonoBehaviour
    {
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
        }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class AddComponentMenu : Attribute
    {
        public AddComponentMenu(string menuName)
        {
        }
    }

    public static class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        // What the "device" is set to; tests change it.
        public static int BufferLength = 1024;
        public static int SampleRate = 48000;

        public static int outputSampleRate
        {
            get { return SampleRate; }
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

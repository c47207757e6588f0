using System;
using System.Reflection;
using UnityEngine;

namespace Zelvo.Kavrel.Bench
{
    // The instrument component woken, enabled and fed blocks as the engine
    // does, for the benchmarks: its messages called by name.
    public sealed class BenchComponent : IDisposable
    {
        public readonly ZelvoInstrumentBehaviour Behaviour = new ZelvoInstrumentBehaviour();
        private readonly Action<float[], int> audioFilterRead;
        private readonly Action disable;

        public BenchComponent(int frames, int rate, int voices, int queueCapacity)
        {
            AudioSettings.BufferLength = frames;
            AudioSettings.SampleRate = rate;
            Behaviour.Voices = voices;
            typeof(ZelvoInstrumentBehaviour).GetField("queueCapacity", BindingFlags.Instance | BindingFlags.NonPublic)
                .SetValue(Behaviour, queueCapacity);
            Message<Action>("Awake")();
            Message<Action>("OnEnable")();
            disable = Message<Action>("OnDisable");
            audioFilterRead = Message<Action<float[], int>>("OnAudioFilterRead");
        }

        // One block at `dspTime`.
        public void Block(float[] data, int channels, double dspTime)
        {
            AudioSettings.DspTime = dspTime;
            audioFilterRead(data, channels);
        }

        public void Dispose()
        {
            disable();
        }

        private T Message<T>(string name) where T : class
        {
            MethodInfo method = typeof(ZelvoInstrumentBehaviour).GetMethod(
                name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            return Delegate.CreateDelegate(typeof(T), Behaviour, method) as T;
        }
    }
}

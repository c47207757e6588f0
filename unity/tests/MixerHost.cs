using System;
using System.Runtime.InteropServices;

namespace Zelvo.Kavrel.Checks
{
    // The Audio Mixer as the mixer library meets it, for the C# side's tests:
    // the library's one definition read through its entry point, and effects
    // of it created, fed blocks on an advancing DSP clock and released
    // through the definition's callbacks, as the mixer does (64-bit layouts).
    public static class MixerHost
    {
        private const string Library = "AudioPluginZelvoKavrel";

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        private static extern int UnityGetAudioEffectDefinitions(out IntPtr definitions);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int StateCallback(IntPtr state);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int ProcessCallback(IntPtr state, ref float input, ref float output, uint length,
                                            int inChannels, int outChannels);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int SetFloatCallback(IntPtr state, int index, float value);

        // Offsets of the definition record's fields.
        private const int NumParameters = 20, Name = 32, Create = 64, Release = 72, Process = 88,
                          ParameterDefinitions = 104, SetFloat = 112;
        private const int ParameterSize = 64;

        public static readonly StateCallback CreateEffect, ReleaseEffect;
        public static readonly ProcessCallback ProcessBlock;
        public static readonly SetFloatCallback SetParameter;
        public static readonly string EffectName;
        public static readonly string[] ParameterNames;
        public static readonly int InstanceIndex = -1;

        static MixerHost()
        {
            IntPtr list;
            if (UnityGetAudioEffectDefinitions(out list) != 1)
                throw new InvalidOperationException("the mixer library offers other than one effect");
            IntPtr definition = Marshal.ReadIntPtr(list);
            EffectName = Marshal.PtrToStringAnsi(definition + Name);
            CreateEffect = Callback<StateCallback>(definition, Create);
            ReleaseEffect = Callback<StateCallback>(definition, Release);
            ProcessBlock = Callback<ProcessCallback>(definition, Process);
            SetParameter = Callback<SetFloatCallback>(definition, SetFloat);
            IntPtr parameters = Marshal.ReadIntPtr(definition + ParameterDefinitions);
            ParameterNames = new string[Marshal.ReadInt32(definition + NumParameters)];
            for (int i = 0; i < ParameterNames.Length; i++)
                ParameterNames[i] = Marshal.PtrToStringAnsi(parameters + i * ParameterSize);
            InstanceIndex = Array.IndexOf(ParameterNames, "Instance");
        }

        private static T Callback<T>(IntPtr definition, int offset) where T : class
        {
            return Marshal.GetDelegateForFunctionPointer(Marshal.ReadIntPtr(definition + offset), typeof(T)) as T;
        }
    }

    // One effect on a stereo mixer group: its state record, written as the
    // mixer writes it before each call, and the clock it plays on.
    public sealed class MixerEffect : IDisposable
    {
        private const int StateSize = 80;
        // Offsets of the state record's fields.
        private const int StructSize = 0, SampleRate = 4, CurrentTick = 8, PreviousTick = 16, Flags = 40,
                          BufferSize = 64, HostApiVersion = 68;
        private const int Playing = 1;

        private IntPtr state;
        public readonly int BlockSize;
        public readonly int Channels;

        // The DSP clock at the next block's first frame.
        public ulong Tick;

        public MixerEffect(int sampleRate, int blockSize, ulong tick, int channels = 2)
        {
            BlockSize = blockSize;
            Channels = channels;
            Tick = tick;
            state = Marshal.AllocHGlobal(StateSize);
            for (int i = 0; i < StateSize; i += 8)
                Marshal.WriteInt64(state + i, 0);
            Marshal.WriteInt32(state + StructSize, StateSize);
            Marshal.WriteInt32(state + SampleRate, sampleRate);
            Marshal.WriteInt32(state + BufferSize, blockSize);
            Marshal.WriteInt32(state + HostApiVersion, 0x010402);
            Marshal.WriteInt32(state + Flags, Playing);
            Check.Equal(0, MixerHost.CreateEffect(state), "create");
        }

        // The Instance slider moved in the mixer window.
        public float Instance
        {
            set { Check.Equal(0, MixerHost.SetParameter(state, MixerHost.InstanceIndex, value), "setting Instance"); }
        }

        // One block of BlockSize frames from `input` into `output`, then the
        // clock moves on by as many frames.
        public void Play(float[] input, float[] output)
        {
            Marshal.WriteInt64(state + PreviousTick, Marshal.ReadInt64(state + CurrentTick));
            Marshal.WriteInt64(state + CurrentTick, (long)Tick);
            int status = MixerHost.ProcessBlock(state, ref input[0], ref output[0], (uint)BlockSize, Channels, Channels);
            Check.Equal(0, status, "process");
            Tick += (ulong)BlockSize;
        }

        public void Dispose()
        {
            if (state == IntPtr.Zero)
                return;
            MixerHost.ReleaseEffect(state);
            Marshal.FreeHGlobal(state);
            state = IntPtr.Zero;
        }
    }
}

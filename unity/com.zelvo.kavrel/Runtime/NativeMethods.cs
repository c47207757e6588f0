using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Zelvo.Kavrel
{
    // The C entry points of the plug-in library, one for one. Buffers go
    // across as `ref` to their first sample: float is blittable, so the array
    // is pinned for the call and the library works on it directly, with no
    // copy and no allocation.
    internal static class NativeMethods
    {
        // An iOS player links the package's static library into the app
        // itself, so its entry points are found there; everywhere else,
        // the Editor on an iOS target included, the library is loaded by name.
#if UNITY_IOS && !UNITY_EDITOR
        private const string Library = "__Internal";
#else
        private const string Library = "ZelvoPlugin_kavrel";
#endif

        private static int bound;

        // Binds every entry point below at once, on the calling thread (the
        // main thread), instead of each at its first call: a plug-in of
        // another version that lacks one fails here, with the
        // EntryPointNotFoundException naming it, and never on the audio
        // thread, where nothing could catch it. Once bound, returns at once.
        internal static void BindAll()
        {
            if (Volatile.Read(ref bound) != 0)
                return;
            Marshal.PrelinkAll(typeof(NativeMethods));
            Volatile.Write(ref bound, 1);
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr Zelvo_contextNew(int blockSize, int voices);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_contextInit(ZelvoContextHandle context, int sampleRate);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_delete(IntPtr context);

        // The calls of one Process block, on the raw context: the block holds
        // the handle once for all its pieces and due calls (see
        // ZelvoInstrument.Render), instead of each call marshalling the
        // SafeHandle, which costs two interlocked updates and a guarded frame.
        // Only a caller that holds the handle may use them.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_process(IntPtr context, ref float inBuffer, ref float outBuffer, int frames,
                                                  int channels);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_setParameterValue(IntPtr context, int index, float value);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_keyOn(IntPtr context, int channel, int pitch, int velocity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_keyOff(IntPtr context, int channel, int pitch, int velocity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_ctrlChange(IntPtr context, int channel, int controller, int value);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_allNotesOff(IntPtr context, [MarshalAs(UnmanagedType.I1)] bool hard);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int Zelvo_getSampleRate(ZelvoContextHandle context);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int Zelvo_getNumInputChannels(ZelvoContextHandle context);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int Zelvo_getNumOutputChannels(ZelvoContextHandle context);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_setParameterValue(ZelvoContextHandle context, int index, float value);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern float Zelvo_getParameterValue(ZelvoContextHandle context, int index);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern float Zelvo_getParamMin(ZelvoContextHandle context, int index);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern float Zelvo_getParamMax(ZelvoContextHandle context, int index);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_keyOn(ZelvoContextHandle context, int channel, int pitch, int velocity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_keyOff(ZelvoContextHandle context, int channel, int pitch, int velocity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_ctrlChange(ZelvoContextHandle context, int channel, int controller, int value);

        // C's bool is one byte; the default marshalling of bool is four.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_allNotesOff(ZelvoContextHandle context,
                                                      [MarshalAs(UnmanagedType.I1)] bool hard);

        // The Audio Mixer effect's entry points live in a library of their
        // own, whose name's prefix makes the editor load it at start-up, before
        // any mixer asset. Where the plug-in is linked into the player
        // ("__Internal"), so is the mixer effect.
        private const string MixerLibrary = Library == "__Internal" ? Library : "AudioPluginZelvoKavrel";

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_keyOn(int instance, int pitch, int velocity);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_keyOff(int instance, int pitch);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_allNotesOff(int instance, [MarshalAs(UnmanagedType.I1)] bool hard);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_keyOnAt(int instance, ulong dspTick, int pitch, int velocity);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_keyOffAt(int instance, ulong dspTick, int pitch);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        internal static extern bool ZelvoMixer_allNotesOffAt(int instance, ulong dspTick,
                                                             [MarshalAs(UnmanagedType.I1)] bool hard);

        [DllImport(MixerLibrary, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int ZelvoMixer_instanceCount(int instance);
    }
}

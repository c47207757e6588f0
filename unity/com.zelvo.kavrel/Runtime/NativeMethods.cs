using System;
using System.Runtime.InteropServices;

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

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr Zelvo_contextNew(int blockSize, int voices);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_contextInit(ZelvoContextHandle context, int sampleRate);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_process(ZelvoContextHandle context, ref float inBuffer, ref float outBuffer,
                                                  int frames, int channels);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void Zelvo_delete(IntPtr context);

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
    }
}

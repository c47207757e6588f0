using System;
using System.Runtime.InteropServices;

namespace Zelvo.Kavrel
{
    // Owns one native instrument context. The library frees it exactly once:
    // when the instrument is disposed, or by the finalizer if nobody did, and
    // never while a call that uses it is still running.
    internal sealed class ZelvoContextHandle : SafeHandle
    {
        // Creating and destroying contexts changes one process-wide registry
        // inside the library, so they must never overlap, not even when the
        // finalizer thread releases a forgotten instrument while a script
        // creates a new one.
        private static readonly object Registry = new object();

        private ZelvoContextHandle() : base(IntPtr.Zero, true)
        {
        }

        public override bool IsInvalid
        {
            get { return handle == IntPtr.Zero; }
        }

        // Returns an invalid handle when the library runs out of memory.
        internal static ZelvoContextHandle Create(int blockSize, int voices)
        {
            var context = new ZelvoContextHandle();
            lock (Registry) {
                // No asynchronous exception between the call and SetHandle can
                // leak the context.
                try {
                } finally {
                    context.SetHandle(NativeMethods.Zelvo_contextNew(blockSize, voices));
                }
            }
            return context;
        }

        protected override bool ReleaseHandle()
        {
            lock (Registry) {
                NativeMethods.Zelvo_delete(handle);
            }
            return true;
        }
    }
}

#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // What the component counts and reports: dropped, late and discarded
    // calls, and why the native plug-in could not be loaded.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        /// <summary>
        /// Calls that will never be made: refused by a full queue, or timed
        /// calls that found the schedule full on the audio thread.
        /// </summary>
        public long DroppedEvents
        {
            get { return Volatile.Read(ref events).DroppedCount + droppedBeforeAwake + Interlocked.Read(ref unscheduledEvents); }
        }

        /// <summary>
        /// Timed calls whose time had passed when their block came; each was
        /// made at the block's first frame.
        /// </summary>
        public long LateEvents
        {
            get { return Interlocked.Read(ref lateEvents); }
        }

        /// <summary>
        /// Calls a block left for the next because it had reached its bound
        /// (CallsPerBlock, TimedCallsPerBlock), counted in every block they
        /// waited; each is still made, in order, and a timed one counts as late.
        /// </summary>
        public long DeferredEvents
        {
            get { return Interlocked.Read(ref deferredEvents); }
        }

        /// <summary>
        /// Calls discarded by a hard all-notes-off or Panic made after them.
        /// </summary>
        public long DiscardedEvents
        {
            get { return Volatile.Read(ref events).DiscardedCount + Interlocked.Read(ref discardedElsewhere); }
        }

        /// <summary>
        /// True while the audio thread may play the instrument.
        /// </summary>
        public bool IsOpen
        {
            get { return Volatile.Read(ref audioState) != Closed; }
        }

        /// <summary>
        /// Whether the engine plays the component's audio now: enabled and
        /// open, and its AudioSource (when it has one) playing and not made
        /// virtual. A ZelvoMidiPlayer holds its file while this is false.
        /// Main thread.
        /// </summary>
        public bool IsRunning
        {
            get { return enabled && IsOpen && (source == null || source.isPlaying && !source.isVirtual); }
        }

        // One error per play session, however many components find the
        // plug-in missing.
        private static int loadFailureReported;

        // Statics outlive play sessions when the editor skips its domain
        // reload: start each session able to report again.
        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.SubsystemRegistration)]
        private static void ResetLoadFailure()
        {
            loadFailureReported = 0;
        }

        // Tone Only would put the instrument's tones in place of the whole mix.
        private void ReportToneOnListener()
        {
            if (!toneOnly || !onListener || toneOnListenerReported)
                return;
            toneOnListenerReported = true;
            Debug.LogWarning("Zelvo Kavrel: Tone Only is ignored on the AudioListener, where the tones would replace " +
                             "the whole game mix; put the component beside an AudioSource to hear them.", this);
        }

        private static bool IsUnloadable(Exception e)
        {
            return e is DllNotFoundException || e is EntryPointNotFoundException || e is BadImageFormatException;
        }

        private void ReportUnloadable(Exception e)
        {
            unavailable = true;
            if (Interlocked.Exchange(ref loadFailureReported, 1) == 0)
                Debug.LogError(UnloadableMessage(e), this);
        }

        // A missing entry point means the plug-in was found but is another
        // version than this binding: in the Editor the one it loaded before a
        // package upgrade, which it keeps until it restarts.
        private static string UnloadableMessage(Exception e)
        {
            RuntimePlatform platform = Application.platform;
            string cause = string.Format("({0}: {1}). Every Zelvo Kavrel instrument disables itself", e.GetType().Name,
                                         e.Message);
            if (e is EntryPointNotFoundException && Application.isEditor)
                return "Zelvo Kavrel: the native plug-in this Editor has loaded is from another version of the " +
                       "package " + cause + ": restart the Editor to load the package's own.";
            if (e is EntryPointNotFoundException)
                return string.Format("Zelvo Kavrel: the native plug-in {0} in this player is from another version " +
                                     "of the package {1}: build the player again.", NativeFile(platform), cause);
            return string.Format("Zelvo Kavrel: the native plug-in could not be loaded on {0}; looked for {1} {2}; " +
                                 "see Platforms in the package manual.", platform, NativeFile(platform), cause);
        }

        // The file the engine loads the plug-in from on each platform.
        private static string NativeFile(RuntimePlatform platform)
        {
            switch (platform) {
            case RuntimePlatform.WindowsEditor:
            case RuntimePlatform.WindowsPlayer:
                return "ZelvoPlugin_kavrel.dll";
            case RuntimePlatform.OSXEditor:
            case RuntimePlatform.OSXPlayer:
                return "libZelvoPlugin_kavrel.dylib";
            case RuntimePlatform.IPhonePlayer:
                return "libZelvoPlugin_kavrel, which the package does not carry for iOS";
            case RuntimePlatform.WebGLPlayer:
                return "nothing: WebGL has no audio filter callback and is not supported";
            default:
                return "libZelvoPlugin_kavrel.so";
            }
        }
    }
}
#endif

using System;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// One polyphonic ring-modulator instrument: six channels, each multiplied
    /// by the voices' sine oscillators.
    ///
    /// Threads: the library serialises nothing, so every call on one instrument
    /// must come from one thread at a time (normally the audio thread; use a
    /// ZelvoEventQueue to send notes and parameters from other threads).
    /// Construction and Dispose allocate and free native memory: keep them off
    /// the audio thread. Everything else allocates nothing and takes no lock.
    ///
    /// Frame clock: Frame counts the frames processed since the last Init.
    /// The ...At calls schedule a call for one frame of that clock, and the
    /// Process call whose frames hold it cuts its block there, so the call
    /// takes effect at exactly that frame: the output is the same, bit for
    /// bit, as a host that calls the library itself and cuts each block at
    /// the scheduled frames. Calls for the same frame are made in the order
    /// they were scheduled. The plain calls (KeyOn, ...) are made at once.
    ///
    /// After Dispose every member throws ObjectDisposedException; disposing
    /// again does nothing. A Dispose that races with a call on another thread
    /// never frees the context under that call: the native context lives until
    /// the last running call returns, and it is then freed on that call's
    /// thread. Stop the audio thread from calling in before disposing (as
    /// ZelvoInstrumentBehaviour does) so the free never lands on the audio thread.
    /// </summary>
    public sealed class ZelvoInstrument : IDisposable, IZelvoScheduler<long>
    {
        /// <summary>
        /// How many scheduled calls an instrument holds unless told otherwise.
        /// </summary>
        public const int DefaultScheduleCapacity = 1024;

        /// <summary>
        /// The largest schedule an instrument takes.
        /// </summary>
        public const int MaxScheduleCapacity = 1 << 20;

        /// <summary>
        /// The longest block and the most voices the library makes an
        /// instrument for (ZELVO_MAX_BLOCK_SIZE and ZELVO_MAX_VOICES of its C
        /// header).
        /// </summary>
        public const int MaxBlockSize = 1 << 20;
        public const int MaxVoices = 4096;

        private readonly ZelvoContextHandle context;
        private readonly ZelvoSchedule<long> schedule;
        private long frame;
        private long lateEvents;
        private long refusedEvents;

        // Stands in for an empty host buffer: the library reads and writes
        // nothing when there are no frames or no channels, but wants a pointer.
        private static readonly float[] NoSamples = new float[1];

        /// <summary>
        /// blockSize: the longest block one Process call renders; longer calls
        /// render only their first blockSize frames. A block size below 1 gives
        /// an instrument that processes nothing; fewer than one voice gives an
        /// instrument without voices and without parameters. Beyond
        /// MaxBlockSize or MaxVoices: ArgumentOutOfRangeException. The first
        /// instrument binds every entry point of the plug-in: a plug-in that
        /// lacks one throws EntryPointNotFoundException here, never later
        /// from a call on the audio thread.
        /// </summary>
        public ZelvoInstrument(int blockSize, int voices) : this(blockSize, voices, DefaultScheduleCapacity)
        {
        }

        /// <summary>
        /// The same, with room for scheduleCapacity calls waiting for their
        /// frame (1 .. MaxScheduleCapacity).
        /// </summary>
        public ZelvoInstrument(int blockSize, int voices, int scheduleCapacity)
        {
            ZelvoLimits.AtMost("blockSize", blockSize, "ZelvoInstrument.MaxBlockSize", MaxBlockSize);
            ZelvoLimits.AtMost("voices", voices, "ZelvoInstrument.MaxVoices", MaxVoices);
            ZelvoLimits.Within("scheduleCapacity", scheduleCapacity, 1, "ZelvoInstrument.MaxScheduleCapacity",
                               MaxScheduleCapacity);
            BindEntryPoints();
            schedule = new ZelvoSchedule<long>(scheduleCapacity);
            context = ZelvoContextHandle.Create(blockSize, voices);
            if (context.IsInvalid) {
                context.Dispose();
                throw new OutOfMemoryException(string.Format(
                    "libZelvoPlugin_kavrel could not create an instrument with block size {0} and {1} voices: " +
                    "out of memory.", blockSize, voices));
            }
            BlockSize = blockSize;
            Voices = voices;
        }

        /// <summary>
        /// Binds every entry point of the plug-in now, on this thread (the
        /// main thread), instead of each at its first call; after the first
        /// success it returns at once. Throws DllNotFoundException without a
        /// loadable plug-in, and EntryPointNotFoundException, naming the
        /// function, for a plug-in of another version that lacks one.
        /// </summary>
        public static void BindEntryPoints()
        {
            NativeMethods.BindAll();
        }

        public int BlockSize { get; private set; }
        public int Voices { get; private set; }

        public int ScheduleCapacity
        {
            get { return schedule.Capacity; }
        }

        /// <summary>
        /// The frames processed since the last Init: the frame the next
        /// Process call starts at. Every Process call advances it by the
        /// frames it was given. The library renders at most BlockSize frames
        /// of each piece between scheduled frames, so keep calls within
        /// BlockSize frames for every frame to be rendered.
        /// </summary>
        public long Frame
        {
            get {
                Live();
                return frame;
            }
        }

        /// <summary>
        /// Scheduled calls whose frame had already been processed when their
        /// Process call came: each was made before that call's first frame.
        /// Since construction.
        /// </summary>
        public long LateEvents
        {
            get {
                Live();
                return lateEvents;
            }
        }

        /// <summary>
        /// Calls the full schedule refused, since construction.
        /// </summary>
        public long RefusedEvents
        {
            get {
                Live();
                return refusedEvents;
            }
        }
        public bool IsDisposed
        {
            get { return context.IsClosed; }
        }

        /// <summary>
        /// The rate of the last Init, 0 before the first.
        /// </summary>
        public int SampleRate
        {
            get { return NativeMethods.Zelvo_getSampleRate(Live()); }
        }

        public int InputChannels
        {
            get { return NativeMethods.Zelvo_getNumInputChannels(Live()); }
        }

        public int OutputChannels
        {
            get { return NativeMethods.Zelvo_getNumOutputChannels(Live()); }
        }

        /// <summary>
        /// The parameter layout of this voice count (see ZelvoParameterLayout);
        /// the index properties read -1 where the instrument has no such parameter.
        /// </summary>
        public int ParameterCount
        {
            get { return ZelvoParameterLayout.Count(Voices); }
        }

        public int PanicParameter
        {
            get { return IndexOf(ZelvoParameter.Panic); }
        }

        public int FrequencyParameter
        {
            get { return IndexOf(ZelvoParameter.Freq); }
        }

        public int VolumeParameter
        {
            get { return IndexOf(ZelvoParameter.Volume); }
        }

        /// <summary>
        /// The index of `parameter` for this instrument's voice count, -1 when absent.
        /// </summary>
        public int IndexOf(ZelvoParameter parameter)
        {
            return ZelvoParameterLayout.IndexOf(parameter, Voices);
        }

        public bool HasParameter(ZelvoParameter parameter)
        {
            return IndexOf(parameter) >= 0;
        }

        /// <summary>
        /// Fills the tables and (re)initialises every voice; may take long, so
        /// call it before audio starts, not from the audio callback. The
        /// frame clock starts again at 0; calls still scheduled keep their
        /// frame numbers, now on the new clock.
        /// </summary>
        public void Init(int sampleRate)
        {
            NativeMethods.Zelvo_contextInit(Live(), sampleRate);
            frame = 0;
        }

        /// <summary>
        /// Processes `frames` interleaved frames of `channels` channels in place.
        /// </summary>
        public void Process(float[] interleaved, int frames, int channels)
        {
            Process(interleaved, 0, frames, channels);
        }

        /// <summary>
        /// Processes in place the frames firstFrame .. firstFrame + frames - 1.
        /// </summary>
        public void Process(float[] interleaved, int firstFrame, int frames, int channels)
        {
            Process(interleaved, firstFrame, frames, channels, null);
        }

        /// <summary>
        /// The same, telling `memory` (when not null) of every scheduled call
        /// made and of every block the library is about to render.
        /// </summary>
        public void Process(float[] interleaved, int firstFrame, int frames, int channels,
                            ZelvoInstrumentMemory memory)
        {
            ZelvoContextHandle live = Live();
            int first = CheckedSpan(interleaved, "interleaved", firstFrame, frames, channels);
            float[] buffer = first < 0 ? NoSamples : interleaved;
            Render(live, buffer, buffer, first < 0 ? 0 : first, frames, channels, memory);
        }

        /// <summary>
        /// Reads `frames` interleaved frames from input and writes them to output.
        /// </summary>
        public void Process(float[] input, float[] output, int frames, int channels)
        {
            ZelvoContextHandle live = Live();
            bool empty = CheckedSpan(input, "input", 0, frames, channels) < 0;
            CheckedSpan(output, "output", 0, frames, channels);
            float[] from = empty ? NoSamples : input;
            float[] to = empty ? NoSamples : output;
            Render(live, from, to, 0, frames, channels, null);
        }

        /// <summary>
        /// Schedules `item` for `frame` of the frame clock. False, and counted
        /// in RefusedEvents, when the schedule is full. A frame already
        /// processed is made before the first frame of the next Process call,
        /// and counted in LateEvents then. NoteOnAt and the other timed calls
        /// of ZelvoTimedCalls come through here.
        /// </summary>
        public bool ScheduleAt(long frame, ZelvoEvent item)
        {
            Live();
            if (schedule.TryAdd(frame, item))
                return true;
            refusedEvents++;
            return false;
        }

        /// <summary>
        /// Stored as given: no clamping to the range. Indices outside the
        /// table are ignored.
        /// </summary>
        public void SetParameter(int index, float value)
        {
            NativeMethods.Zelvo_setParameterValue(Live(), index, value);
        }

        /// <summary>
        /// 0 for indices outside the table.
        /// </summary>
        public float GetParameter(int index)
        {
            return NativeMethods.Zelvo_getParameterValue(Live(), index);
        }

        public float GetParameterMin(int index)
        {
            return NativeMethods.Zelvo_getParamMin(Live(), index);
        }

        public float GetParameterMax(int index)
        {
            return NativeMethods.Zelvo_getParamMax(Live(), index);
        }

        /// <summary>
        /// By name: stored as given, like SetParameter(int, float). Returns
        /// false, and writes nothing, when this voice count has no such
        /// parameter (Panic with one voice, anything with none): a missing name
        /// never throws on the audio thread.
        /// </summary>
        public bool SetParameter(ZelvoParameter parameter, float value)
        {
            ZelvoContextHandle live = Live();
            int index = IndexOf(parameter);
            if (index < 0)
                return false;
            NativeMethods.Zelvo_setParameterValue(live, index, value);
            return true;
        }

        /// <summary>
        /// The getters by name, with the range from the library's table. They
        /// throw ArgumentException when this voice count has no such
        /// parameter: check HasParameter first where that can happen.
        /// </summary>
        public float GetParameter(ZelvoParameter parameter)
        {
            return NativeMethods.Zelvo_getParameterValue(Live(), CheckedIndex(parameter));
        }

        public float GetParameterMin(ZelvoParameter parameter)
        {
            return NativeMethods.Zelvo_getParamMin(Live(), CheckedIndex(parameter));
        }

        public float GetParameterMax(ZelvoParameter parameter)
        {
            return NativeMethods.Zelvo_getParamMax(Live(), CheckedIndex(parameter));
        }

        /// <summary>
        /// Pitch 69 sounds 440 Hz. The velocity is accepted but this instrument
        /// ignores it: every note plays at the "volume" level. The channel is ignored.
        /// </summary>
        public void KeyOn(int pitch, int velocity, int channel = 0)
        {
            NativeMethods.Zelvo_keyOn(Live(), channel, pitch, velocity);
        }

        /// <summary>
        /// Releases the oldest voice playing `pitch`.
        /// </summary>
        public void KeyOff(int pitch, int velocity = 0, int channel = 0)
        {
            NativeMethods.Zelvo_keyOff(Live(), channel, pitch, velocity);
        }

        /// <summary>
        /// Controllers 120 and 123 release every voice; others are ignored.
        /// </summary>
        public void ControlChange(int controller, int value, int channel = 0)
        {
            NativeMethods.Zelvo_ctrlChange(Live(), channel, controller, value);
        }

        /// <summary>
        /// hard: every voice stops at once. Otherwise every voice is released: the
        /// instrument has no envelope, so a released voice goes on sounding until
        /// it is taken for a new note or its input falls silent for a block.
        /// </summary>
        public void AllNotesOff(bool hard)
        {
            NativeMethods.Zelvo_allNotesOff(Live(), hard);
        }

        public void Dispose()
        {
            context.Dispose();
        }

        // Renders the span of `frames` frames starting at sample `start` of
        // the host buffers, cut at every scheduled frame inside it; the calls
        // due are made between the pieces. A piece is never empty, except the
        // whole of a call given no frames. The block holds the context once
        // for all its pieces and calls, so a Dispose on another thread frees
        // it only after the block.
        private void Render(ZelvoContextHandle live, float[] from, float[] to, int start, int frames, int channels,
                            ZelvoInstrumentMemory memory)
        {
            bool held = false;
            try {
                live.DangerousAddRef(ref held);
                IntPtr raw = live.DangerousGetHandle();
                long end = frame + frames;
                int done = 0;
                long due;
                while (schedule.TryPeek(out due) && due < end) {
                    int at = due <= frame ? 0 : (int)(due - frame);
                    if (at > done) {
                        RenderPiece(raw, from, to, start + done * channels, at - done, channels, memory);
                        done = at;
                    }
                    if (due < frame)
                        lateEvents++;
                    ZelvoEvent item = schedule.Take();
                    Make(raw, ref item);
                    if (memory != null)
                        memory.Record(item);
                }
                RenderPiece(raw, from, to, start + done * channels, frames - done, channels, memory);
                frame = end;
            } finally {
                if (held)
                    live.DangerousRelease();
            }
        }

        private static void RenderPiece(IntPtr raw, float[] from, float[] to, int start, int frames, int channels,
                                        ZelvoInstrumentMemory memory)
        {
            if (memory != null)
                memory.BlockStarting();
            NativeMethods.Zelvo_process(raw, ref from[start], ref to[start], frames, channels);
        }

        // Makes `item` now (ZelvoEvent.ApplyTo), holding the context for the call.
        internal void Make(ZelvoEvent item)
        {
            ZelvoContextHandle live = Live();
            bool held = false;
            try {
                live.DangerousAddRef(ref held);
                Make(live.DangerousGetHandle(), ref item);
            } finally {
                if (held)
                    live.DangerousRelease();
            }
        }

        // The plain call `item` stands for, on the context `raw`, which the
        // caller holds. A named parameter this voice count lacks is ignored.
        private void Make(IntPtr raw, ref ZelvoEvent item)
        {
            switch (item.Kind) {
            case ZelvoEventKind.NoteOn:
                NativeMethods.Zelvo_keyOn(raw, item.Channel, item.Number, item.Amount);
                break;
            case ZelvoEventKind.NoteOff:
                NativeMethods.Zelvo_keyOff(raw, item.Channel, item.Number, item.Amount);
                break;
            case ZelvoEventKind.ControlChange:
                NativeMethods.Zelvo_ctrlChange(raw, item.Channel, item.Number, item.Amount);
                break;
            case ZelvoEventKind.AllNotesOff:
                NativeMethods.Zelvo_allNotesOff(raw, item.Amount != 0);
                break;
            case ZelvoEventKind.SetParameter:
                NativeMethods.Zelvo_setParameterValue(raw, item.Number, item.Value);
                break;
            case ZelvoEventKind.SetNamedParameter:
                int index = IndexOf((ZelvoParameter)item.Number);
                if (index >= 0)
                    NativeMethods.Zelvo_setParameterValue(raw, index, item.Value);
                break;
            }
        }

        private int CheckedIndex(ZelvoParameter parameter)
        {
            int index = IndexOf(parameter);
            if (index < 0)
                throw new ArgumentException(ZelvoParameterLayout.Absence(parameter, Voices), "parameter");
            return index;
        }

        private ZelvoContextHandle Live()
        {
            if (context.IsClosed)
                throw new ObjectDisposedException(GetType().Name);
            return context;
        }

        // The index of the first sample of the span, or -1 when the span holds
        // no sample at all; throws unless the whole span lies inside the array.
        private static int CheckedSpan(float[] samples, string name, int firstFrame, int frames, int channels)
        {
            if (samples == null)
                throw new ArgumentNullException(name);
            if (firstFrame < 0)
                throw new ArgumentOutOfRangeException("firstFrame", firstFrame, "must not be negative");
            if (frames < 0)
                throw new ArgumentOutOfRangeException("frames", frames, "must not be negative");
            if (channels < 0)
                throw new ArgumentOutOfRangeException("channels", channels, "must not be negative");
            long first = (long)firstFrame * channels;
            long end = first + (long)frames * channels;
            if (end > samples.Length)
                throw new ArgumentException(string.Format(
                    "{0} holds {1} samples; frames {2} to {3} of {4} channels need {5}.",
                    name, samples.Length, firstFrame, (long)firstFrame + frames - 1, channels, end), name);
            return end == first ? -1 : (int)first;
        }
    }
}

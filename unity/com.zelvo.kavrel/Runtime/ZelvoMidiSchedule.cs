using System;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// A MIDI file laid out on an instrument's frame clock: hands out its
    /// events one at a time, with their frames, up to a horizon, passing after
    /// pass when it loops. ZelvoMidiPlayer schedules through it on the audio
    /// clock; a host of its own can feed ZelvoInstrument's scheduled calls.
    ///
    /// An event at `seconds` into the file falls on frame
    /// start + round(seconds × sampleRate), halves rounded up, the same frame
    /// the render host plays it at; pass n of a loop starts n × LengthFrames
    /// later. Handing out events allocates nothing.
    /// </summary>
    public sealed class ZelvoMidiSchedule
    {
        private readonly ZelvoMidiEvent[] events;
        private readonly long[] offsets;
        private int next;
        private long startFrame;
        private long passStart;
        private bool playing;

        public ZelvoMidiSchedule(ZelvoMidiFile file, int sampleRate)
        {
            if (file == null)
                throw new ArgumentNullException("file");
            if (sampleRate <= 0)
                throw new ArgumentOutOfRangeException("sampleRate", sampleRate, "must be positive");
            File = file;
            SampleRate = sampleRate;
            events = new ZelvoMidiEvent[file.Events.Count];
            file.Events.CopyTo(events, 0);
            offsets = new long[events.Length];
            for (int i = 0; i < events.Length; i++)
                offsets[i] = FrameOf(events[i].Seconds, sampleRate);
            LengthFrames = FrameOf(file.LengthSeconds, sampleRate);
        }

        public ZelvoMidiFile File { get; private set; }
        public int SampleRate { get; private set; }

        /// <summary>
        /// One pass, in frames.
        /// </summary>
        public long LengthFrames { get; private set; }

        /// <summary>
        /// Play the file again from its start where it ends, without a gap.
        /// A file of no length (everything at its first pulse) plays once.
        /// </summary>
        public bool Loop { get; set; }

        /// <summary>
        /// Until every event is handed out (never, while looping a file that
        /// has events and a length).
        /// </summary>
        public bool IsPlaying
        {
            get { return playing && (next < events.Length || Loops); }
        }

        /// <summary>
        /// The first frame of the pass being handed out.
        /// </summary>
        public long PassStart
        {
            get { return passStart; }
        }

        /// <summary>
        /// Starts handing out from the first event, its pass beginning at `startFrame`.
        /// </summary>
        public void Start(long startFrame)
        {
            next = 0;
            this.startFrame = startFrame;
            passStart = startFrame;
            playing = true;
        }

        /// <summary>
        /// Hands out next the first event at or after `frame` (of the pass
        /// that holds it, when looping), skipping those before it; nothing
        /// moves when the next event is already at or after it.
        /// </summary>
        public void SkipTo(long frame)
        {
            long nextFrame;
            ZelvoMidiEvent unused;
            if (!TryPeek(long.MaxValue, out nextFrame, out unused) || nextFrame >= frame)
                return;
            long into = frame - startFrame;
            passStart = startFrame;
            if (Loops)
                passStart += into / LengthFrames * LengthFrames;
            long offset = frame - passStart;
            int first = 0, last = events.Length;
            while (first < last) {
                int middle = first + (last - first) / 2;
                if (offsets[middle] < offset)
                    first = middle + 1;
                else
                    last = middle;
            }
            next = first;
        }

        public void Stop()
        {
            playing = false;
        }

        /// <summary>
        /// The next event to hand out if its frame lies before `horizon`, and
        /// that frame; it stays next until Advance.
        /// </summary>
        public bool TryPeek(long horizon, out long frame, out ZelvoMidiEvent midiEvent)
        {
            if (playing && next == events.Length && Loops) {
                next = 0;
                passStart += LengthFrames;
            }
            if (!playing || next == events.Length || passStart + offsets[next] >= horizon) {
                frame = 0;
                midiEvent = default(ZelvoMidiEvent);
                return false;
            }
            frame = passStart + offsets[next];
            midiEvent = events[next];
            return true;
        }

        /// <summary>
        /// Moves past the event TryPeek gave.
        /// </summary>
        public void Advance()
        {
            if (playing && next < events.Length)
                next++;
        }

        /// <summary>
        /// Schedules on `instrument` every event before `horizon`; stops early
        /// when the instrument's schedule is full, leaving the refused event
        /// next. Returns how many it scheduled. Call it before each Process
        /// with a horizon of at least the block's end.
        /// </summary>
        public int ScheduleInto(ZelvoInstrument instrument, long horizon)
        {
            if (instrument == null)
                throw new ArgumentNullException("instrument");
            int scheduled = 0;
            long frame;
            ZelvoMidiEvent midiEvent;
            while (TryPeek(horizon, out frame, out midiEvent) && instrument.ScheduleAt(frame, midiEvent.Call)) {
                Advance();
                scheduled++;
            }
            return scheduled;
        }

        /// <summary>
        /// round(seconds × sampleRate) with halves rounded up, 0 for times
        /// at or before 0.
        /// </summary>
        public static long FrameOf(double seconds, int sampleRate)
        {
            double frame = seconds * sampleRate;
            if (!(frame > 0.0))
                return 0;
            // Exact: frame and its floor share their leading bits.
            double whole = Math.Floor(frame);
            return (long)whole + (frame - whole >= 0.5 ? 1 : 0);
        }

        private bool Loops
        {
            get { return Loop && LengthFrames > 0 && events.Length > 0; }
        }
    }
}

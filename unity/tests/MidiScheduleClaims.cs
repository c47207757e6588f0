using System;
using System.Collections.Generic;
using static Zelvo.Kavrel.Checks.MidiBytes;

namespace Zelvo.Kavrel.Checks
{
    public static class MidiScheduleClaims
    {
        [Claim("a MIDI event falls on the nearest frame, halves rounded up, and never before frame 0")]
        public static void EventsFallOnTheNearestFrame()
        {
            var cases = new[] {
                Tuple.Create(0.0, 48000, 0L),
                Tuple.Create(-1.0, 48000, 0L),
                Tuple.Create(double.NaN, 48000, 0L),
                Tuple.Create(0.25, 2, 1L),
                Tuple.Create(0.75, 2, 2L),
                Tuple.Create(1.25, 2, 3L),
                Tuple.Create(0.7499999, 2, 1L),
                Tuple.Create(1.0, 48000, 48000L),
                Tuple.Create(86400.0, 768000, 66355200000L),
            };
            foreach (var c in cases)
                Check.Equal(c.Item3, ZelvoMidiSchedule.FrameOf(c.Item1, c.Item2),
                            string.Format("{0} s at {1} Hz", c.Item1, c.Item2));
        }

        // Notes at pulses 0 and 48 of a file 96 pulses (0.5 s) long: frames
        // 0 and 250 of each 500-frame pass at 1000 Hz.
        private static ZelvoMidiSchedule TwoNotes()
        {
            return new ZelvoMidiSchedule(ZelvoMidiFile.Read(File(0, 96, Bytes(
                0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x30, 0xFF, 0x2F, 0x00))), 1000);
        }

        private static List<long> HandOut(ZelvoMidiSchedule schedule, long horizon)
        {
            var frames = new List<long>();
            long frame;
            ZelvoMidiEvent midiEvent;
            while (schedule.TryPeek(horizon, out frame, out midiEvent)) {
                frames.Add(frame);
                schedule.Advance();
            }
            return frames;
        }

        [Claim("the schedule hands out events before its horizon, one pass or looping, from any start frame")]
        public static void ScheduleHandsOutPassAfterPass()
        {
            ZelvoMidiSchedule schedule = TwoNotes();
            Check.Equal(500L, schedule.LengthFrames, "one pass");
            schedule.Start(100);
            Check.Equal("100", string.Join(" ", HandOut(schedule, 350)), "before frame 350");
            Check.Equal("350", string.Join(" ", HandOut(schedule, 351)), "up to frame 350");
            Check.That(!schedule.IsPlaying, "one pass ends with its last event");
            Check.Equal("", string.Join(" ", HandOut(schedule, 10000)), "after the pass");

            schedule.Loop = true;
            schedule.Start(100);
            Check.Equal("100 350 600 850 1100", string.Join(" ", HandOut(schedule, 1300)), "looping");
            Check.That(schedule.IsPlaying, "a loop goes on");
            schedule.Stop();
            Check.Equal("", string.Join(" ", HandOut(schedule, 10000)), "stopped");
        }

        [Claim("an event the host could not take is offered again until it is advanced past")]
        public static void PeekedEventStaysNext()
        {
            ZelvoMidiSchedule schedule = TwoNotes();
            schedule.Start(0);
            long first, again;
            ZelvoMidiEvent midiEvent;
            Check.That(schedule.TryPeek(1, out first, out midiEvent), "frame 0 is before frame 1");
            Check.That(schedule.TryPeek(1, out again, out midiEvent), "offered again");
            Check.Equal(ZelvoEventKind.NoteOn, midiEvent.Call.Kind, "the note-on is still next");
            Check.Equal(first, again, "at the same frame");
        }

        [Claim("a looping file with no length plays once instead of spinning on one frame")]
        public static void LoopOfNoLengthPlaysOnce()
        {
            var schedule = new ZelvoMidiSchedule(ZelvoMidiFile.Read(File(0, 96, Ended(0x00, 0x90, 60, 100))), 48000);
            schedule.Loop = true;
            schedule.Start(0);
            Check.Equal("0", string.Join(" ", HandOut(schedule, long.MaxValue)), "one pass");
            Check.That(!schedule.IsPlaying, "finished");
        }

        [Claim("a looping MIDI file scheduled onto the instrument block by block allocates no managed memory")]
        public static void SchedulingAllocatesNothing()
        {
            ZelvoMidiSchedule schedule = TwoNotes();
            schedule.Loop = true;
            using (var instrument = new ZelvoInstrument(64, 4)) {
                instrument.Init(1000);
                var block = new float[64 * 2];
                schedule.Start(0);
                int scheduled = 0;
                Action round = () => {
                    scheduled += schedule.ScheduleInto(instrument, instrument.Frame + 64);
                    instrument.Process(block, 64, 2);
                };
                round();
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 200; i++)
                    round();
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
                // 201 blocks of 64 frames: 12864 frames, two events every 500.
                Check.Equal(52, scheduled, "events scheduled");
                Check.Equal(0L, instrument.LateEvents, "late events");
            }
        }
    }
}

using System;
using System.Collections.Generic;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The component's timed calls on the audio clock: the engine stand-in
    // drives 1024-frame callbacks with a scripted dspTime, and the plain
    // instrument renders the same calls scheduled at the frames they must
    // land on.
    public static class DspClockClaims
    {
        private const int Block = 1024;
        private const int Rate = 48000;
        private const int Channels = 2;
        private const int Voices = 8;
        // The component's default level, which a new instrument is given.
        private const float Volume = -24f;
        // The clock as the first block starts.
        private const double Start = 37.25;

        private struct Call
        {
            public int Before;        // made before this callback
            public double Time;       // dspTime given
            public long Frame;        // frame of the instrument clock it must land on
            public ZelvoEvent Event;
        }

        private static Call Make(int before, double framesAfterStart, long frame, ZelvoEvent item)
        {
            return new Call { Before = before, Time = Start + framesAfterStart / Rate, Frame = frame, Event = item };
        }

        // The callbacks run at these clock frames (after Start): blocks 0 to
        // 5, a pause of two blocks with no callback, then blocks 8 to 11.
        private static readonly int[] Callbacks = { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11 };

        private static readonly Call[] Calls = {
            Make(0, 0, 0, ZelvoEvent.NoteOn(69, 100)),
            Make(0, 1023, 1023, ZelvoEvent.NoteOn(76, 100)),
            Make(0, 1024, 1024, ZelvoEvent.NoteOff(69)),
            // To the nearest frame.
            Make(0, 1500.4, 1500, ZelvoEvent.NoteOn(60, 100)),
            Make(1, 1700.6, 1701, ZelvoEvent.NoteOn(64, 100)),
            Make(1, 1800.505, 1801, ZelvoEvent.NoteOn(62, 100)),
            // Two at one time, where only their order tells them apart.
            Make(1, 3000, 3000, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -6f)),
            Make(1, 3000, 3000, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -30f)),
            // Late: block 2's time, made once block 3 is due.
            Make(3, 2100, 3072, ZelvoEvent.SetParameter(2, -12f)),
            Make(2, 4000, 4000, ZelvoEvent.ControlChange(123, 0)),
            Make(2, 4001, 4001, ZelvoEvent.NoteOn(67, 100)),
            // Block 8 sounds at the clock of 8 blocks but is the instrument's
            // seventh: its frame 100 is clock frame 8 * 1024 + 100.
            Make(4, 8 * 1024 + 100, 6 * 1024 + 100, ZelvoEvent.NoteOn(72, 100)),
            // Made for a time inside the pause: late.
            Make(6, 7 * 1024, 6 * 1024, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -9f)),
            Make(7, 10 * 1024 - 1, 8 * 1024 - 1, ZelvoEvent.AllNotesOff(true)),
            Make(7, 10 * 1024 - 1, 8 * 1024 - 1, ZelvoEvent.NoteOn(79, 100)),
            // Past the last block: never made.
            Make(0, 13 * 1024, long.MaxValue, ZelvoEvent.NoteOn(50, 100)),
        };

        private static bool Send(ZelvoInstrumentBehaviour component, Call call)
        {
            ZelvoEvent e = call.Event;
            switch (e.Kind) {
            case ZelvoEventKind.NoteOn: return component.NoteOnAt(call.Time, e.Number, e.Amount, e.Channel);
            case ZelvoEventKind.NoteOff: return component.NoteOffAt(call.Time, e.Number, e.Amount, e.Channel);
            case ZelvoEventKind.ControlChange: return component.ControlChangeAt(call.Time, e.Number, e.Amount, e.Channel);
            case ZelvoEventKind.AllNotesOff: return component.AllNotesOffAt(call.Time, e.Amount != 0);
            case ZelvoEventKind.SetParameter: return component.SetParameterAt(call.Time, e.Number, e.Value);
            default: return component.SetParameterAt(call.Time, (ZelvoParameter)e.Number, e.Value);
            }
        }

        private static ZelvoInstrument Plain(int blockSize, int rate)
        {
            var instrument = new ZelvoInstrument(blockSize, Voices);
            instrument.Init(rate);
            instrument.SetParameter(ZelvoParameter.Volume, Volume);
            return instrument;
        }

        [Claim("timed calls land on the frame of their dspTime, bit for bit as the plain instrument scheduled there")]
        public static void TimedCallsLandOnTheirFrame()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(Voices, false);
            try {
                using (ZelvoInstrument plain = Plain(Block, Rate)) {
                    for (int b = 0; b < Callbacks.Length; b++) {
                        foreach (Call call in Calls.Where(c => c.Before == b)) {
                            Check.That(Send(driven.Component, call), "call for " + call.Time + " refused");
                            plain.ScheduleAt(call.Frame, call.Event);
                        }
                        float[] expected = Score.Pattern(Block * Channels, 700 + b);
                        float[] data = (float[])expected.Clone();
                        plain.Process(expected, Block, Channels);
                        AudioSettings.DspTime = Start + (double)Callbacks[b] * Block / Rate;
                        driven.AudioFilterRead(data, Channels);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(expected[i], data[i], "callback " + b + " sample " + i);
                    }
                    Check.Equal(2L, driven.Component.LateEvents, "late calls");
                    Check.Equal(0L, driven.Component.DroppedEvents, "dropped calls");
                    Check.Equal(0L, plain.LateEvents, "the reference scheduled a call late");
                }
            } finally {
                driven.Stop();
            }
        }

        [Claim("timed calls land on their frame when a 12-channel block is processed in pieces")]
        public static void TimedCallsAcrossPieces()
        {
            // 12 host channels carry six beyond the instrument's, so a block
            // goes in pieces of a third of the buffer; the calls straddle them.
            const int wide = 12;
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(Voices, false);
            try {
                using (ZelvoInstrument plain = Plain(Block, Rate)) {
                    foreach (int frame in new[] { 100, 340, 341, 342, 682, 683, 1023 }) {
                        Check.That(driven.Component.NoteOnAt(Start + (double)frame / Rate, 48 + frame % 36), "refused");
                        plain.NoteOnAt(frame, 48 + frame % 36, 100);
                    }
                    for (int b = 0; b < 2; b++) {
                        float[] input = Score.Pattern(Block * wide, 900 + b);
                        float[] expected = (float[])input.Clone();
                        float[] data = (float[])input.Clone();
                        plain.Process(expected, Block, wide);
                        AudioSettings.DspTime = Start + (double)b * Block / Rate;
                        driven.AudioFilterRead(data, wide);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(i % wide < 6 ? expected[i] : input[i], data[i], "block " + b + " sample " + i);
                    }
                }
            } finally {
                driven.Stop();
            }
        }

        [Claim("timed calls refuse a time that is not finite, and an absent parameter")]
        public static void RefusesBadTimes()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(1, false);
            try {
                foreach (double time in new[] { double.NaN, double.PositiveInfinity, double.NegativeInfinity })
                    Check.That(!driven.Component.NoteOnAt(time, 60), "a note at " + time + " accepted");
                Check.That(!driven.Component.SetParameterAt(1.0, ZelvoParameter.Panic, 1f), "Panic with one voice");
                Check.That(driven.Component.NoteOnAt(-5.0, 60), "a note long past refused");
                Check.Equal(0L, driven.Component.DroppedEvents, "refusals counted as dropped");
            } finally {
                driven.Stop();
            }
        }

        // What may happen to the component between two callbacks while a
        // timed call waits.
        private static readonly Tuple<string, int, int, Action<Driven>>[] Interruptions = {
            Tuple.Create<string, int, int, Action<Driven>>("a device change to 512 frames at 44100 Hz", 512, 44100,
                driven => AudioSettings.Reconfigure(512, 44100)),
            Tuple.Create<string, int, int, Action<Driven>>("a disable and enable", Block, Rate,
                driven => { driven.Disable(); driven.Enable(); }),
        };

        [Claim("timed calls waiting across a rebuild or a disable are kept and mapped again on the new instrument's clock")]
        public static void PendingCallsSurviveARebuild()
        {
            foreach (var interruption in Interruptions) {
                string name = interruption.Item1;
                int blockSize = interruption.Item2, rate = interruption.Item3;
                Device.Use(Block, Rate);
                Driven driven = Driven.Started(Voices, true);
                try {
                    double resumed = Start + 5.0 * Block / Rate;
                    // One inside the gap (late), one after it, on the new rate's frames;
                    // the first block takes both from the queue and keeps them.
                    Check.That(driven.Component.NoteOnAt(Start + 3.0 * Block / Rate, 69, 100), name + ": refused");
                    Check.That(driven.Component.NoteOnAt(resumed + 700.0 / rate, 76, 100), name + ": refused");
                    var data = new float[Block * Channels];
                    AudioSettings.DspTime = Start;
                    driven.AudioFilterRead(data, Channels);
                    interruption.Item4(driven);
                    using (ZelvoInstrument plain = Plain(blockSize, rate)) {
                        plain.KeyOn(69, 100);
                        plain.NoteOnAt(700, 76, 100);
                        for (int b = 0; b < 3; b++) {
                            var expected = new float[blockSize * Channels];
                            var actual = new float[blockSize * Channels];
                            // What the component feeds its tone-only instrument.
                            for (int i = 0; i < expected.Length; i++)
                                expected[i] = 1f;
                            plain.Process(expected, blockSize, Channels);
                            AudioSettings.DspTime = resumed + (double)b * blockSize / rate;
                            driven.AudioFilterRead(actual, Channels);
                            for (int i = 0; i < actual.Length; i++)
                                Check.Same(expected[i], actual[i], name + ": block " + b + " sample " + i);
                        }
                    }
                    Check.Equal(1L, driven.Component.LateEvents, name + ": late calls");
                } finally {
                    driven.Stop();
                    Device.Use(Block, Rate);
                }
            }
        }

        [Claim("a timed call at the first frame of the next block lands there, also when the instrument is rebuilt between")]
        public static void CallAtTheBoundary()
        {
            foreach (var interruption in Interruptions.Skip(1).Concat(new[] {
                         Tuple.Create<string, int, int, Action<Driven>>("nothing", Block, Rate, driven => { }) })) {
                string name = interruption.Item1;
                Device.Use(Block, Rate);
                Driven driven = Driven.Started(Voices, false);
                try {
                    Check.That(driven.Component.NoteOnAt(Start + (double)Block / Rate, 69), name + ": refused");
                    var data = new float[Block * Channels];
                    AudioSettings.DspTime = Start;
                    driven.AudioFilterRead(data, Channels);
                    interruption.Item4(driven);
                    using (ZelvoInstrument plain = Plain(Block, Rate)) {
                        plain.KeyOn(69, 100);
                        float[] expected = Score.Pattern(Block * Channels, 500);
                        float[] actual = (float[])expected.Clone();
                        plain.Process(expected, Block, Channels);
                        AudioSettings.DspTime = Start + (double)Block / Rate;
                        driven.AudioFilterRead(actual, Channels);
                        for (int i = 0; i < actual.Length; i++)
                            Check.Same(expected[i], actual[i], name + ": sample " + i);
                    }
                    Check.Equal(0L, driven.Component.LateEvents, name + ": late calls");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("the component's audio callback with timed calls allocates no managed memory")]
        public static void TimedCallsAllocateNothing()
        {
            Device.Use(256, Rate);
            Driven driven = Driven.Started(Voices, true);
            try {
                var data = new float[256 * Channels];
                int block = 0;
                // Each round frees every voice first, so no call prints a line.
                Action round = () => {
                    double now = Start + (double)block * 256 / Rate;
                    driven.Component.AllNotesOffAt(now - 0.001, true);
                    for (int i = 0; i < 32; i++)
                        driven.Component.SetParameterAt(now + i * 8.0 / Rate, ZelvoParameter.Volume, -i);
                    driven.Component.NoteOnAt(now + 10.0 / Rate, 60);
                    driven.Component.NoteOffAt(now + 100.0 / Rate, 60);
                    driven.Component.ControlChangeAt(now + 200.0 / Rate, 64, 127);
                    driven.Component.NoteOnAt(now + 1000.0 / Rate, 62);
                    AudioSettings.DspTime = now;
                    driven.AudioFilterRead(data, Channels);
                    block++;
                };
                round();
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 200; i++)
                    round();
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
                Check.Equal(201L, driven.Component.LateEvents, "late calls");
            } finally {
                driven.Stop();
            }
        }
    }
}

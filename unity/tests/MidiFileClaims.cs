using System;
using System.Collections.Generic;
using System.Linq;
using static Zelvo.Kavrel.Checks.MidiBytes;

namespace Zelvo.Kavrel.Checks
{
    public static class MidiFileClaims
    {
        // A note as heard: its pitch, channel, start and length in seconds.
        private struct Heard
        {
            public int Pitch, Channel;
            public double Start, Length;
        }

        // Pairs each note-on with the next note-off of its pitch and channel.
        private static List<Heard> Notes(ZelvoMidiFile file)
        {
            var heard = new List<Heard>();
            List<ZelvoMidiEvent> events = file.Events.ToList();
            for (int i = 0; i < events.Count; i++) {
                ZelvoEvent on = events[i].Call;
                if (on.Kind != ZelvoEventKind.NoteOn)
                    continue;
                int off = events.FindIndex(i + 1, e => e.Call.Kind == ZelvoEventKind.NoteOff &&
                                                       e.Call.Number == on.Number && e.Call.Channel == on.Channel);
                Check.That(off > i, string.Format("the note {0} at {1} s is never released", on.Number,
                                                  events[i].Seconds));
                heard.Add(new Heard { Pitch = on.Number, Channel = on.Channel, Start = events[i].Seconds,
                                      Length = events[off].Seconds - events[i].Seconds });
            }
            return heard.OrderBy(n => n.Channel).ThenBy(n => n.Pitch).ThenBy(n => n.Start).ToList();
        }

        [Claim("abc2midi's tunes read as their notes: pitches, channels, chords, ties and a tempo change, within 25 ms")]
        public static void AbcTunesReadAsTheirNotes()
        {
            // abc2midi staggers a chord's notes by a few milliseconds and ends
            // notes slightly early; a wrong tempo or a lost tie is off by far more.
            const double Tolerance = 0.025;
            foreach (AbcTune tune in AbcTune.All) {
                ZelvoMidiFile file = ZelvoMidiFile.Read(tune.Midi());
                Check.Equal(tune == AbcTune.Chords ? 0 : 1, file.Format, tune.Name + ": format");
                List<Heard> heard = Notes(file);
                List<int[]> expected = tune.Notes.OrderBy(n => n[1]).ThenBy(n => n[0]).ThenBy(n => n[2]).ToList();
                Check.Equal(expected.Count, heard.Count, tune.Name + ": notes");
                for (int i = 0; i < expected.Count; i++) {
                    int[] note = expected[i];
                    string what = string.Format("{0}: pitch {1} on channel {2} from eighth {3}", tune.Name, note[0],
                                                note[1], note[2]);
                    Check.Equal(note[0], heard[i].Pitch, what + ": pitch");
                    Check.Equal(note[1], heard[i].Channel, what + ": channel");
                    double start = tune.SecondsAt(note[2]);
                    double length = tune.SecondsAt(note[2] + note[3]) - start;
                    Check.That(Math.Abs(heard[i].Start - start) < Tolerance,
                               string.Format("{0}: starts at {1} s, not {2} s", what, heard[i].Start, start));
                    Check.That(Math.Abs(heard[i].Length - length) < Tolerance,
                               string.Format("{0}: lasts {1} s, not {2} s", what, heard[i].Length, length));
                }
                double end = heard.Max(n => n.Start + n.Length);
                Check.That(file.LengthSeconds >= end,
                           string.Format("{0}: lasts {1} s; its last note ends at {2} s", tune.Name,
                                         file.LengthSeconds, end));
            }
        }

        [Claim("running status, note-on at velocity 0 and controllers 120 and 123 are read; other events are skipped")]
        public static void RunningStatusAndReleasesAreRead()
        {
            byte[] bytes = File(0, 96, Ended(
                0x00, 0x90, 60, 100,
                0x00, 64, 90,                    // running status: note-on 64
                0x60, 60, 0,                     // note-on at velocity 0, 96 pulses later
                0x00, 0xB0, 7, 100,              // volume controller: skipped
                0x00, 120, 0,                    // running status: controller 120
                0x00, 0xC0, 5,                   // program change
                0x00, 0xE0, 0, 64,               // pitch bend
                0x00, 0xA0, 64, 16,              // key pressure
                0x00, 0xD0, 16,                  // channel pressure
                0x00, 0xF0, 3, 0x7E, 0x7F, 0xF7, // system exclusive
                0x00, 0xFF, 0x01, 2, 0x68, 0x69, // text
                0x00, 0xB3, 123, 0,              // controller 123 on channel 3
                0x00, 0x80, 64, 32));            // note-off with a release velocity
            ZelvoMidiFile file = ZelvoMidiFile.Read(bytes);
            var expected = new[] {
                Tuple.Create(0L, ZelvoEvent.NoteOn(60, 100, 0)),
                Tuple.Create(0L, ZelvoEvent.NoteOn(64, 90, 0)),
                Tuple.Create(96L, ZelvoEvent.NoteOff(60, 0, 0)),
                Tuple.Create(96L, ZelvoEvent.ControlChange(120, 0, 0)),
                Tuple.Create(96L, ZelvoEvent.ControlChange(123, 0, 3)),
                Tuple.Create(96L, ZelvoEvent.NoteOff(64, 32, 0)),
            };
            Check.Equal(Describe(expected), Describe(file.Events.Select(e => Tuple.Create(e.Tick, e.Call))),
                        "events read");
            Check.That(Math.Abs(file.Events[2].Seconds - 0.5) < 1e-12,
                       "pulse 96 at the default 120 beats per minute falls at " + file.Events[2].Seconds + " s");
            Check.Equal(96L, file.LengthTicks, "length in pulses");
        }

        [Claim("a tempo change in any track times what follows it; tracks at one pulse play in file order")]
        public static void TempoChangesTimeTheEventsAfterThem()
        {
            // 100 pulses a quarter note: 1 s a quarter until pulse 200, then
            // 0.25 s, and from pulse 300 (set in the last track) 0.5 s.
            byte[] bytes = File(1, 100,
                Ended(0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,
                      0x81, 0x48, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90),
                Ended(0x64, 0x90, 60, 100, 0x64, 0x90, 62, 100, 0x64, 0x90, 64, 100, 0x64, 0x90, 65, 100,
                      0x64, 0x80, 65, 0),
                Ended(0x81, 0x48, 0x90, 70, 100, 0x64, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20));
            ZelvoMidiFile file = ZelvoMidiFile.Read(bytes);
            var expected = new[] {
                Tuple.Create(60, 1.0), Tuple.Create(62, 2.0), Tuple.Create(70, 2.0), Tuple.Create(64, 2.25),
                Tuple.Create(65, 2.75), Tuple.Create(65, 3.25),
            };
            Check.Equal(expected.Length, file.Events.Count, "events");
            for (int i = 0; i < expected.Length; i++) {
                Check.Equal(expected[i].Item1, file.Events[i].Call.Number, "pitch of event " + i);
                Check.That(Math.Abs(file.Events[i].Seconds - expected[i].Item2) < 1e-9,
                           string.Format("event {0} at {1} s, not {2} s", i, file.Events[i].Seconds, expected[i].Item2));
            }
            Check.Equal(500L, file.LengthTicks, "length in pulses");
            Check.That(Math.Abs(file.LengthSeconds - 3.25) < 1e-9, "lasts " + file.LengthSeconds + " s, not 3.25 s");
        }

        private static readonly Tuple<string, byte[], string>[] Malformed = {
            Tuple.Create("empty file", new byte[0], "not a Standard MIDI File"),
            Tuple.Create("another kind of file", Concat(Chunk("RIFF", Bytes(1, 2, 3, 4)), Header(0, 1, 96)),
                         "not a Standard MIDI File"),
            Tuple.Create("truncated header", Chunk("MThd", 6, Bytes(0, 0, 0)), "claims 6 bytes, but only 3 follow"),
            Tuple.Create("short header", Chunk("MThd", Bytes(0, 0, 0, 1)), "holds 4 bytes; it needs 6"),
            Tuple.Create("zero division", File(0, 0, Ended()), "time division is 0"),
            Tuple.Create("SMPTE division", File(0, 0xE728, Ended()), "SMPTE"),
            Tuple.Create("format 2", File(2, 96, Ended()), "format 2"),
            Tuple.Create("unknown format", File(7, 96, Ended()), "format is 7"),
            Tuple.Create("format 0 with two tracks", File(0, 96, Ended(), Ended()), "announces 2 tracks for format 0"),
            Tuple.Create("no track", Header(1, 0, 96), "announces 0 tracks"),
            Tuple.Create("fewer tracks than announced", Concat(Header(1, 2, 96), Track(Ended())),
                         "announces 2 tracks, but the file ends"),
            Tuple.Create("track length past the end", Concat(Header(0, 1, 96), Chunk("MTrk", 100, Ended())),
                         "claims 100 bytes, but only 4 follow"),
            Tuple.Create("track length past any array", Concat(Header(0, 1, 96), Chunk("MTrk", 0xFFFFFFFF, Ended())),
                         "claims more than 2147483647 bytes"),
            Tuple.Create("unknown chunk past the end", Concat(Header(0, 1, 96), Chunk("XFIH", 50, Bytes(1))),
                         "XFIH chunk at byte 14 claims 50 bytes"),
            Tuple.Create("event cut off", File(0, 96, Bytes(0x00, 0x90, 60)), "cut off by the end of its chunk"),
            Tuple.Create("delta time cut off", File(0, 96, Bytes(0x00, 0x90, 60, 100, 0x81)), "cut off"),
            Tuple.Create("meta event cut off", File(0, 96, Bytes(0x00, 0xFF)), "cut off"),
            Tuple.Create("running status with nothing before it", File(0, 96, Ended(0x00, 60, 100)),
                         "a running status with no status before it"),
            Tuple.Create("running status after a meta event",
                         File(0, 96, Ended(0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0, 0x00, 60, 0)),
                         "a running status with no status before it"),
            Tuple.Create("status byte as data", File(0, 96, Ended(0x00, 0x90, 60, 0x90)),
                         "a status byte stands where a data byte belongs"),
            Tuple.Create("meta length past the chunk", File(0, 96, Bytes(0x00, 0xFF, 0x01, 16, 0x41)),
                         "claims 16 bytes, but its chunk holds only 1 more"),
            Tuple.Create("sysex length past the chunk", File(0, 96, Bytes(0x00, 0xF0, 0x83, 0x00, 0x7E)),
                         "claims 384 bytes"),
            Tuple.Create("five-byte delta time", File(0, 96, Ended(0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100)),
                         "runs past four bytes"),
            Tuple.Create("tempo of zero", File(0, 96, Ended(0x00, 0xFF, 0x51, 3, 0, 0, 0)),
                         "a tempo of 0 microseconds per quarter note"),
            Tuple.Create("tempo of two bytes", File(0, 96, Ended(0x00, 0xFF, 0x51, 2, 0x07, 0xA1)),
                         "a tempo change of 2 bytes"),
            Tuple.Create("slowest tempo for years", File(0, 1, Ended(0x00, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF,
                                                                     0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100)),
                         "at most 86400 are played"),
            Tuple.Create("live stream status", File(0, 96, Ended(0x00, 0xF8)), "status byte 0xF8"),
        };

        [Claim("a malformed file is refused with a message saying what is wrong, and nothing of it is read")]
        public static void MalformedFilesAreRefused()
        {
            foreach (var c in Malformed) {
                var refused = Check.Throws<ZelvoMidiFormatException>(() => ZelvoMidiFile.Read(c.Item2), c.Item1);
                Check.That(refused.Message.StartsWith("Cannot play this MIDI file: ") &&
                           refused.Message.Contains(c.Item3),
                           c.Item1 + ": the message '" + refused.Message + "' does not say '" + c.Item3 + "'");
            }
            Check.Throws<ArgumentNullException>(() => ZelvoMidiFile.Read(null), "no bytes");
        }

        [Claim("every cut and every corrupted byte of an abc2midi file is read or refused, never failing otherwise")]
        public static void DamagedFilesAreReadOrRefused()
        {
            byte[] good = AbcTune.TwoVoices.Midi();
            var damaged = new List<byte[]>();
            for (int length = 0; length < good.Length; length++)
                damaged.Add(good.Take(length).ToArray());
            foreach (byte value in new byte[] { 0x00, 0x7F, 0x80, 0xFF }) {
                for (int i = 0; i < good.Length; i++) {
                    byte[] copy = (byte[])good.Clone();
                    copy[i] = value;
                    damaged.Add(copy);
                }
            }
            int refused = 0;
            foreach (byte[] bytes in damaged) {
                try {
                    ZelvoMidiFile.Read(bytes);
                } catch (ZelvoMidiFormatException) {
                    refused++;
                } catch (Exception e) {
                    throw new CheckFailed(string.Format("a damaged file of {0} bytes threw {1}: {2}", bytes.Length,
                                                        e.GetType().Name, e.Message));
                }
            }
            // Every cut short of the whole file loses a chunk's end.
            Check.That(refused >= good.Length, refused + " of " + damaged.Count + " damaged files refused");
        }

        private static string Describe(IEnumerable<Tuple<long, ZelvoEvent>> events)
        {
            return string.Join(", ", events.Select(e => string.Format("{0}:{1}/{2}/{3}/{4}", e.Item1, e.Item2.Kind,
                                                                      e.Item2.Channel, e.Item2.Number, e.Item2.Amount)));
        }
    }
}

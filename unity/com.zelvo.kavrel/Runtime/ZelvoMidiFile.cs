using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// A Standard MIDI File of format 0 or 1, read whole into the events the
    /// instrument plays, in time order, timed through the file's tempo map.
    ///
    /// Every channel's notes are kept, and controllers 120 and 123 (which
    /// release every voice); everything else (other controllers, programs,
    /// pitch bend, system-exclusive and meta events) is skipped. At one pulse
    /// the tracks play in file order, each track's events in its own order.
    ///
    /// Read refuses a file it cannot play with a ZelvoMidiFormatException
    /// saying what is wrong and at which byte; it never returns part of one.
    /// It reads each byte once, so no file can make it hang. Plain C#: it
    /// needs no engine and may run on any thread.
    /// </summary>
    public sealed class ZelvoMidiFile
    {
        /// <summary>
        /// The longest file played: one day.
        /// </summary>
        public const double LongestSeconds = 86400.0;

        // 120 beats per minute until the file sets a tempo.
        private const int DefaultTempo = 500000;
        private const int EndOfTrack = 0x2F;
        private const int SetTempo = 0x51;

        // An event as read, before the tracks are merged.
        private struct Timed
        {
            public long Tick;
            public int Track;
            public int Order;
            // Microseconds per quarter note for a tempo change, else 0.
            public int Tempo;
            public ZelvoEvent Call;
        }

        private ZelvoMidiFile(int format, int trackCount, int ticksPerQuarterNote)
        {
            Format = format;
            TrackCount = trackCount;
            TicksPerQuarterNote = ticksPerQuarterNote;
        }

        /// <summary>
        /// 0 (one track) or 1 (tracks played together).
        /// </summary>
        public int Format { get; private set; }
        public int TrackCount { get; private set; }
        public int TicksPerQuarterNote { get; private set; }

        /// <summary>
        /// What the instrument plays, in the order it plays it.
        /// </summary>
        public ReadOnlyCollection<ZelvoMidiEvent> Events { get; private set; }

        /// <summary>
        /// Where the longest track ends (its end-of-track event), in pulses and
        /// in seconds: one pass of a loop.
        /// </summary>
        public long LengthTicks { get; private set; }
        public double LengthSeconds { get; private set; }

        public static ZelvoMidiFile Read(byte[] bytes)
        {
            if (bytes == null)
                throw new ArgumentNullException("bytes");
            if (bytes.Length < 8 || ChunkType(bytes, 0) != "MThd")
                throw Malformed("it does not start with an MThd chunk, so it is not a Standard MIDI File");
            int headerLength = ChunkLength(bytes, 0);
            if (headerLength < 6)
                throw Malformed(string.Format("its MThd chunk holds {0} bytes; it needs 6", headerLength));
            int tracksStart = CheckedChunkEnd(bytes, 0, headerLength);
            int format = Word(bytes, 8);
            int trackCount = Word(bytes, 10);
            int division = Word(bytes, 12);
            if (format == 2)
                throw Malformed("it is of format 2 (independent sequences); only formats 0 and 1 are played");
            if (format > 2)
                throw Malformed(string.Format("its format is {0}; only formats 0 and 1 are played", format));
            if (trackCount == 0 || (format == 0 && trackCount != 1))
                throw Malformed(string.Format("its header announces {0} tracks for format {1}", trackCount, format));
            if ((division & 0x8000) != 0)
                throw Malformed("it counts time in SMPTE frames; only pulses per quarter note are played");
            if (division == 0)
                throw Malformed("its time division is 0 pulses per quarter note");

            var file = new ZelvoMidiFile(format, trackCount, division);
            var timed = new List<Timed>();
            long lastTick = 0;
            int position = tracksStart;
            for (int track = 0; track < trackCount;) {
                if (position + 8 > bytes.Length)
                    throw Malformed(string.Format(
                        "its header announces {0} tracks, but the file ends at byte {1} after {2}",
                        trackCount, bytes.Length, track));
                int length = ChunkLength(bytes, position);
                int end = CheckedChunkEnd(bytes, position, length);
                // Chunks of other types are for other readers.
                if (ChunkType(bytes, position) == "MTrk") {
                    lastTick = Math.Max(lastTick, ReadTrack(bytes, position + 8, end, track, timed));
                    track++;
                }
                position = end;
            }
            file.Time(timed, lastTick);
            return file;
        }

        // Merges the tracks and times every event through the tempo changes
        // before it: seconds grow by the pulses since the last change times
        // that change's seconds per pulse.
        private void Time(List<Timed> timed, long lastTick)
        {
            timed.Sort((a, b) => a.Tick != b.Tick ? a.Tick.CompareTo(b.Tick)
                                 : a.Track != b.Track ? a.Track.CompareTo(b.Track) : a.Order.CompareTo(b.Order));
            double pulsesPerSecond = TicksPerQuarterNote * 1e6;
            long changeTick = 0;
            double changeSeconds = 0.0;
            double secondsPerTick = DefaultTempo / pulsesPerSecond;
            var events = new List<ZelvoMidiEvent>();
            foreach (Timed item in timed) {
                double seconds = changeSeconds + (item.Tick - changeTick) * secondsPerTick;
                if (item.Tempo > 0) {
                    changeSeconds = seconds;
                    changeTick = item.Tick;
                    secondsPerTick = item.Tempo / pulsesPerSecond;
                } else {
                    events.Add(new ZelvoMidiEvent { Tick = item.Tick, Seconds = seconds, Call = item.Call });
                }
            }
            LengthTicks = lastTick;
            LengthSeconds = changeSeconds + (lastTick - changeTick) * secondsPerTick;
            if (!(LengthSeconds <= LongestSeconds))
                throw Malformed(string.Format("it lasts {0:F0} seconds; at most {1:F0} are played",
                                              LengthSeconds, LongestSeconds));
            Events = events.AsReadOnly();
        }

        // Reads the events of one track chunk's bytes [start, end); returns
        // the pulse at which the track ends.
        private static long ReadTrack(byte[] bytes, int start, int end, int track, List<Timed> timed)
        {
            int position = start;
            long tick = 0;
            // The status of the last channel message; sysex and meta events
            // cancel it.
            int running = 0;
            while (position < end) {
                int eventStart = position;
                tick += Number(bytes, ref position, end, track, eventStart);
                if (position >= end)
                    throw InTrack(track, eventStart, "the event is cut off by the end of its chunk");
                int status = bytes[position];
                if (status >= 0x80) {
                    position++;
                } else if (running == 0) {
                    throw InTrack(track, position, "a running status with no status before it");
                } else {
                    status = running;
                }

                if (status < 0xF0) {
                    running = status;
                    int count = (status & 0xE0) == 0xC0 ? 1 : 2;
                    if (position + count > end)
                        throw InTrack(track, eventStart, "the event is cut off by the end of its chunk");
                    int first = bytes[position];
                    int second = count == 2 ? bytes[position + 1] : 0;
                    if (first >= 0x80 || second >= 0x80)
                        throw InTrack(track, position, "a status byte stands where a data byte belongs");
                    position += count;
                    ZelvoEvent call;
                    if (Played(status, first, second, out call))
                        timed.Add(new Timed { Tick = tick, Track = track, Order = timed.Count, Call = call });
                } else if (status == 0xFF) {
                    running = 0;
                    if (position >= end)
                        throw InTrack(track, eventStart, "the event is cut off by the end of its chunk");
                    int type = bytes[position++];
                    int length = Payload(bytes, ref position, end, track, eventStart);
                    if (type == EndOfTrack)
                        return tick;
                    if (type == SetTempo) {
                        int tempo = Tempo(bytes, position, length, track, eventStart);
                        timed.Add(new Timed { Tick = tick, Track = track, Order = timed.Count, Tempo = tempo });
                    }
                    position += length;
                } else if (status == 0xF0 || status == 0xF7) {
                    running = 0;
                    int length = Payload(bytes, ref position, end, track, eventStart);
                    position += length;
                } else {
                    throw InTrack(track, eventStart, string.Format(
                        "status byte 0x{0:X2} belongs to a live MIDI stream, not to a file", status));
                }
            }
            // A track without its end-of-track event ends with its last event.
            return tick;
        }

        // The calls the instrument plays; false for everything else.
        private static bool Played(int status, int first, int second, out ZelvoEvent call)
        {
            int channel = status & 0x0F;
            switch (status & 0xF0) {
            case 0x80:
                call = ZelvoEvent.NoteOff(first, second, channel);
                return true;
            case 0x90:
                call = second == 0 ? ZelvoEvent.NoteOff(first, 0, channel) : ZelvoEvent.NoteOn(first, second, channel);
                return true;
            case 0xB0:
                call = ZelvoEvent.ControlChange(first, second, channel);
                return first == 120 || first == 123;
            default:
                call = default(ZelvoEvent);
                return false;
            }
        }

        private static int Tempo(byte[] bytes, int position, int length, int track, int eventStart)
        {
            if (length != 3)
                throw InTrack(track, eventStart, string.Format("a tempo change of {0} bytes; it needs 3", length));
            int tempo = (bytes[position] << 16) | (bytes[position + 1] << 8) | bytes[position + 2];
            if (tempo == 0)
                throw InTrack(track, eventStart, "a tempo of 0 microseconds per quarter note stops time");
            return tempo;
        }

        // The length before a meta or sysex event's data, checked to fit in
        // the chunk.
        private static int Payload(byte[] bytes, ref int position, int end, int track, int eventStart)
        {
            int length = Number(bytes, ref position, end, track, eventStart);
            if (length > end - position)
                throw InTrack(track, eventStart, string.Format(
                    "the event claims {0} bytes, but its chunk holds only {1} more", length, end - position));
            return length;
        }

        // A variable-length number: at most four bytes of seven bits.
        private static int Number(byte[] bytes, ref int position, int end, int track, int eventStart)
        {
            int value = 0;
            for (int i = 0; i < 4; i++) {
                if (position >= end)
                    throw InTrack(track, eventStart, "the event is cut off by the end of its chunk");
                int b = bytes[position++];
                value = (value << 7) | (b & 0x7F);
                if (b < 0x80)
                    return value;
            }
            throw InTrack(track, eventStart, "a variable-length number runs past four bytes");
        }

        private static string ChunkType(byte[] bytes, int position)
        {
            var letters = new char[4];
            for (int i = 0; i < 4; i++)
                letters[i] = (char)bytes[position + i];
            return new string(letters);
        }

        // The chunk's length field, which must fit in an int to be inside any array.
        private static int ChunkLength(byte[] bytes, int position)
        {
            uint length = ((uint)bytes[position + 4] << 24) | ((uint)bytes[position + 5] << 16) |
                          ((uint)bytes[position + 6] << 8) | bytes[position + 7];
            return length > int.MaxValue ? -1 : (int)length;
        }

        private static int CheckedChunkEnd(byte[] bytes, int position, int length)
        {
            long remaining = bytes.Length - (position + 8L);
            if (length < 0 || length > remaining)
                throw Malformed(string.Format("its {0} chunk at byte {1} claims {2} bytes, but only {3} follow",
                                              ChunkType(bytes, position), position,
                                              length < 0 ? "more than 2147483647" : length.ToString(), remaining));
            return position + 8 + length;
        }

        private static int Word(byte[] bytes, int position)
        {
            return (bytes[position] << 8) | bytes[position + 1];
        }

        private static ZelvoMidiFormatException Malformed(string why)
        {
            return new ZelvoMidiFormatException("Cannot play this MIDI file: " + why + ".");
        }

        private static ZelvoMidiFormatException InTrack(int track, int position, string why)
        {
            return Malformed(string.Format("track {0}, at byte {1}: {2}", track + 1, position, why));
        }
    }
}

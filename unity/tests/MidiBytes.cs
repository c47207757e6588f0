using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // Builds Standard MIDI Files byte by byte, right or deliberately wrong.
    public static class MidiBytes
    {
        public static byte[] File(int format, int division, params byte[][] tracks)
        {
            return Concat(new[] { Header(format, tracks.Length, division) }.Concat(tracks.Select(Track)).ToArray());
        }

        public static byte[] Header(int format, int tracks, int division)
        {
            return Chunk("MThd", Words(format, tracks, division));
        }

        // A track chunk around `events` (deltas and events as written).
        public static byte[] Track(byte[] events)
        {
            return Chunk("MTrk", events);
        }

        public static byte[] Chunk(string type, byte[] content)
        {
            return Chunk(type, (uint)content.Length, content);
        }

        // A chunk whose length field says `length`, whatever it holds.
        public static byte[] Chunk(string type, uint length, byte[] content)
        {
            var bytes = new List<byte>(type.Select(c => (byte)c));
            bytes.AddRange(new[] { (byte)(length >> 24), (byte)(length >> 16), (byte)(length >> 8), (byte)length });
            bytes.AddRange(content);
            return bytes.ToArray();
        }

        public static byte[] Bytes(params int[] values)
        {
            return values.Select(v => (byte)v).ToArray();
        }

        // `events` followed by the end-of-track event.
        public static byte[] Ended(params int[] events)
        {
            return Concat(Bytes(events), Bytes(0x00, 0xFF, 0x2F, 0x00));
        }

        public static byte[] Concat(params byte[][] parts)
        {
            return parts.SelectMany(part => part).ToArray();
        }

        // One track of note events at 120 beats a minute and 480 pulses a
        // beat: (second, pitch, on) for each, in any order.
        public static byte[] Notes(params Tuple<double, int, bool>[] events)
        {
            const int division = 480;
            var bytes = new List<byte>();
            long last = 0;
            foreach (var e in events.OrderBy(e => e.Item1)) {
                long tick = (long)Math.Round(e.Item1 * 2 * division);
                bytes.AddRange(Quantity(tick - last));
                bytes.AddRange(Bytes(e.Item3 ? 0x90 : 0x80, e.Item2, e.Item3 ? 100 : 0));
                last = tick;
            }
            return File(0, division, Concat(bytes.ToArray(), Bytes(0x00, 0xFF, 0x2F, 0x00)));
        }

        public static Tuple<double, int, bool> On(double second, int pitch)
        {
            return Tuple.Create(second, pitch, true);
        }

        public static Tuple<double, int, bool> Off(double second, int pitch)
        {
            return Tuple.Create(second, pitch, false);
        }

        // A variable-length quantity, as deltas are written.
        private static byte[] Quantity(long value)
        {
            var bytes = new List<byte> { (byte)(value & 0x7F) };
            for (value >>= 7; value > 0; value >>= 7)
                bytes.Insert(0, (byte)(0x80 | (value & 0x7F)));
            return bytes.ToArray();
        }

        private static byte[] Words(params int[] words)
        {
            return words.SelectMany(w => new[] { (byte)(w >> 8), (byte)w }).ToArray();
        }
    }
}

namespace Zelvo.Kavrel.Checks
{
    // A format 0 file written by python3-mido (Debian's python3-mido), so the
    // reader meets another writer's files: notes on all 16 channels, most of
    // them released in the frame they start, pitch 0 among them, delta times
    // of one, two and three bytes (the first, 16400 pulses, is 0x81 0x80 0x10:
    // a continued byte that holds no bits).
    public static class MidoSong
    {
        // Seconds of music: the last note ends before this.
        public const double Seconds = 11.5;

        private static readonly string[] Program = {
            "import sys",
            "import mido",
            "song = mido.MidiFile(type=0, ticks_per_beat=960)",
            "track = mido.MidiTrack()",
            "song.tracks.append(track)",
            "track.append(mido.MetaMessage('set_tempo', tempo=250000, time=0))",
            "timed = []",
            "tick = 16400 - 60",
            "for step in range(96):",
            "    # 60 to 459 pulses between notes",
            "    tick += 60 + (step * 89) % 400",
            "    channel = step % 16",
            "    pitch = (step * 29) % 128",
            "    timed.append((tick, mido.Message('note_on', channel=channel, note=pitch, velocity=64 + step % 64)))",
            "    if step % 2 == 0:",
            "        timed.append((tick, mido.Message('note_off', channel=channel, note=pitch, velocity=0)))",
            "    else:",
            "        timed.append((tick, mido.Message('note_on', channel=channel, note=pitch, velocity=0)))",
            "    if step % 3 == 0:",
            "        held = (pitch + 7) % 128",
            "        timed.append((tick, mido.Message('note_on', channel=channel, note=held, velocity=90)))",
            "        timed.append((tick + 720, mido.Message('note_off', channel=channel, note=held, velocity=0)))",
            "timed.sort(key=lambda event: event[0])",
            "last = 0",
            "for at, message in timed:",
            "    track.append(message.copy(time=at - last))",
            "    last = at",
            "track.append(mido.MetaMessage('end_of_track', time=0))",
            "song.save(sys.argv[1])",
        };

        private static byte[] made;

        // The file, made once per run.
        public static byte[] Midi()
        {
            if (made != null)
                return made;
            made = ToolMadeMidi.Make(TestProgram.Python, "python3-mido", "zero-length notes", "song.py", Program,
                                     (program, midi) => new[] { program, midi });
            return made;
        }
    }
}

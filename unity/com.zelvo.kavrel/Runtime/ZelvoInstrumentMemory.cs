using System;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// What an instrument holds that a new one would not: the last value
    /// written to each parameter and the notes still held. Fed every event as
    /// it is made on the instrument, it can replay that state into a new
    /// instrument (after a change of audio device or sample rate, or when a
    /// component is enabled again), so held notes go on sounding and controls
    /// keep their values.
    ///
    /// It follows the instrument's own rules: a key-on with every voice
    /// holding a note takes the oldest one's voice, a key-off releases the
    /// oldest note of its pitch, a pitch below 0 is no note, controllers 120
    /// and 123, all-notes-off and a Panic press release everything. Released notes are not kept: their
    /// tails end with the old instrument. Panic is an action, not a value, so
    /// it is not replayed. With one voice a key-on sets the "freq" control
    /// from its pitch, so a frequency written before the latest held note is
    /// not replayed over it.
    ///
    /// Record and BlockStarting run on the thread that plays the instrument
    /// and allocate nothing; the constructor allocates, sized for the voice
    /// count. ReplayInto belongs to whoever owns the new instrument before
    /// anyone plays it.
    /// </summary>
    public sealed class ZelvoInstrumentMemory
    {
        private readonly float[] values = new float[ZelvoParameterLayout.NameCount];
        private readonly bool[] written = new bool[ZelvoParameterLayout.NameCount];

        // Held notes, oldest first, in a ring of one place per voice.
        private readonly ZelvoEvent[] notes;
        private int oldest;
        private int held;

        // With one voice: a key-on came after the last frequency write.
        private bool noteRetuned;

        // The Panic zone as written, and as the instrument last acted on it.
        private float panicWritten;
        private float panicSeen;

        public ZelvoInstrumentMemory(int voices)
        {
            Voices = voices;
            notes = new ZelvoEvent[Math.Max(0, voices)];
        }

        /// <summary>
        /// Takes over what `previous` remembers, as far as this voice count
        /// can hold it: the newest notes that fit, "volume", and "freq" when
        /// both voice counts give it the same meaning (the voice's own, or the
        /// group's).
        /// </summary>
        public ZelvoInstrumentMemory(int voices, ZelvoInstrumentMemory previous) : this(voices)
        {
            if (previous == null)
                return;
            CarryValue(previous, ZelvoParameter.Volume);
            if ((previous.Voices == 1) == (voices == 1))
                CarryValue(previous, ZelvoParameter.Freq);
            noteRetuned = previous.noteRetuned && voices == 1;
            for (int i = Math.Max(0, previous.held - notes.Length); i < previous.held; i++)
                Hold(previous.NoteAt(i));
        }

        public int Voices { get; private set; }

        public int HeldNotes
        {
            get { return held; }
        }

        /// <summary>
        /// The pitch of the i-th held note, oldest first.
        /// </summary>
        public int HeldPitch(int i)
        {
            if (i < 0 || i >= held)
                throw new ArgumentOutOfRangeException("i", i, "not a held note");
            return NoteAt(i).Number;
        }

        /// <summary>
        /// The last value written to `parameter`; false when none was.
        /// </summary>
        public bool TryGetValue(ZelvoParameter parameter, out float value)
        {
            value = values[(int)parameter];
            return written[(int)parameter] && parameter != ZelvoParameter.Panic;
        }

        /// <summary>
        /// Notes that a write came from somewhere other than an event, such as
        /// a value configured on a component.
        /// </summary>
        public void Write(ZelvoParameter parameter, float value)
        {
            if (ZelvoParameterLayout.IndexOf(parameter, Voices) < 0)
                return;
            if (parameter == ZelvoParameter.Panic) {
                panicWritten = value;
                return;
            }
            values[(int)parameter] = value;
            written[(int)parameter] = true;
            if (parameter == ZelvoParameter.Freq)
                noteRetuned = false;
        }

        /// <summary>
        /// After `item` was made on the instrument.
        /// </summary>
        public void Record(ZelvoEvent item)
        {
            ZelvoParameter parameter;
            switch (item.Kind) {
            case ZelvoEventKind.NoteOn:
                if (notes.Length == 0 || item.Number < 0)
                    return;
                if (held == notes.Length)
                    DropOldest();
                Hold(item);
                noteRetuned = Voices == 1;
                break;
            case ZelvoEventKind.NoteOff:
                Release(item.Number);
                break;
            case ZelvoEventKind.ControlChange:
                if (item.Number == 120 || item.Number == 123)
                    held = 0;
                break;
            case ZelvoEventKind.AllNotesOff:
                held = 0;
                break;
            case ZelvoEventKind.SetParameter:
                if (ZelvoParameterLayout.TryGetName(item.Number, Voices, out parameter))
                    Write(parameter, item.Value);
                break;
            case ZelvoEventKind.SetNamedParameter:
                Write((ZelvoParameter)item.Number, item.Value);
                break;
            }
        }

        /// <summary>
        /// Before each block the instrument renders: that is when it carries a
        /// changed Panic zone to the voices, and a changed value of 1 frees
        /// every voice.
        /// </summary>
        public void BlockStarting()
        {
            if (Voices < 2 || !(panicSeen < panicWritten || panicSeen > panicWritten))
                return;
            panicSeen = panicWritten;
            if (panicWritten == 1f)
                held = 0;
        }

        /// <summary>
        /// Releases on `instrument` every held note that `owner` sent
        /// (ZelvoEvent.Owner), oldest first, and forgets them. The instrument
        /// releases the oldest voice of each pitch, which is another owner's
        /// where two hold the same pitch.
        /// </summary>
        public void ReleaseOwnedBy(int owner, ZelvoInstrument instrument)
        {
            for (int i = 0; i < held;) {
                ZelvoEvent note = NoteAt(i);
                if (note.Owner != owner) {
                    i++;
                    continue;
                }
                instrument.KeyOff(note.Number, 0, note.Channel);
                Forget(i);
            }
        }

        /// <summary>
        /// Into an instrument of this voice count that nobody plays yet: the
        /// held notes in their order, then the values they do not override.
        /// </summary>
        public void ReplayInto(ZelvoInstrument instrument)
        {
            if (instrument.Voices != Voices)
                throw new ArgumentException(string.Format("the memory is for {0} voices, the instrument has {1}",
                                                          Voices, instrument.Voices), "instrument");
            for (int i = 0; i < held; i++)
                NoteAt(i).ApplyTo(instrument);
            for (int name = 0; name < ZelvoParameterLayout.NameCount; name++) {
                var parameter = (ZelvoParameter)name;
                float value;
                if (!TryGetValue(parameter, out value))
                    continue;
                if (parameter == ZelvoParameter.Freq && noteRetuned && held > 0)
                    continue;
                instrument.SetParameter(parameter, value);
            }
            panicWritten = 0f;
            panicSeen = 0f;
        }

        private void CarryValue(ZelvoInstrumentMemory previous, ZelvoParameter parameter)
        {
            float value;
            if (previous.TryGetValue(parameter, out value))
                Write(parameter, value);
        }

        private ZelvoEvent NoteAt(int i)
        {
            return notes[(oldest + i) % notes.Length];
        }

        private void Hold(ZelvoEvent note)
        {
            notes[(oldest + held) % notes.Length] = note;
            held++;
        }

        private void DropOldest()
        {
            oldest = (oldest + 1) % notes.Length;
            held--;
        }

        // The oldest held note of `pitch` leaves; the younger ones close up.
        private void Release(int pitch)
        {
            for (int i = 0; i < held; i++) {
                if (NoteAt(i).Number == pitch) {
                    Forget(i);
                    return;
                }
            }
        }

        private void Forget(int i)
        {
            for (int j = i; j + 1 < held; j++)
                notes[(oldest + j) % notes.Length] = NoteAt(j + 1);
            held--;
        }
    }
}

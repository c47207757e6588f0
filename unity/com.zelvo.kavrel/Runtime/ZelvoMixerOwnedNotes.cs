namespace Zelvo.Kavrel
{
    /// <summary>
    /// The note-ons a mixer instance has taken from each owner
    /// (ZelvoEvent.Owner, not 0) that no note-off of that owner has matched
    /// yet, by tick and pitch, oldest first: what a Cancel of that owner must
    /// release, since the effect cannot take back what it was sent.
    ///
    /// A note-off matches its owner's oldest open note of its pitch, as the
    /// instrument releases the oldest voice of a pitch; an all-notes-off
    /// releases every voice, so it forgets every note due at or before its
    /// tick. Holds at most Capacity notes: beyond that the oldest is
    /// forgotten, long since sounded or taken for a newer note by an effect
    /// of far fewer voices. Not thread-safe: its owner locks around it.
    /// </summary>
    internal sealed class ZelvoMixerOwnedNotes
    {
        public const int Capacity = 1024;

        private struct Note
        {
            public int Owner;
            public int Pitch;
            public ulong Tick;
        }

        // Oldest first, in a ring.
        private readonly Note[] notes = new Note[Capacity];
        private int oldest;
        private int count;

        public int Count
        {
            get { return count; }
        }

        public void NoteOn(int owner, ulong tick, int pitch)
        {
            if (count == Capacity)
                Forget(0);
            notes[(oldest + count) % Capacity] = new Note { Owner = owner, Pitch = pitch, Tick = tick };
            count++;
        }

        public void NoteOff(int owner, int pitch)
        {
            for (int i = 0; i < count; i++) {
                Note note = At(i);
                if (note.Owner == owner && note.Pitch == pitch) {
                    Forget(i);
                    return;
                }
            }
        }

        public void AllNotesOff(ulong tick)
        {
            for (int i = 0; i < count;) {
                if (At(i).Tick <= tick)
                    Forget(i);
                else
                    i++;
            }
        }

        /// <summary>
        /// The oldest open note of `owner`: false when it has none.
        /// </summary>
        public bool TryOldest(int owner, out ulong tick, out int pitch)
        {
            for (int i = 0; i < count; i++) {
                Note note = At(i);
                if (note.Owner == owner) {
                    tick = note.Tick;
                    pitch = note.Pitch;
                    return true;
                }
            }
            tick = 0;
            pitch = 0;
            return false;
        }

        public void ForgetOldest(int owner)
        {
            for (int i = 0; i < count; i++) {
                if (At(i).Owner == owner) {
                    Forget(i);
                    return;
                }
            }
        }

        private Note At(int i)
        {
            return notes[(oldest + i) % Capacity];
        }

        // The i-th note leaves; the younger ones close up.
        private void Forget(int i)
        {
            if (i == 0) {
                oldest = (oldest + 1) % Capacity;
                count--;
                return;
            }
            for (int j = i; j + 1 < count; j++)
                notes[(oldest + j) % Capacity] = At(j + 1);
            count--;
        }
    }
}

namespace Zelvo.Kavrel
{
    public enum ZelvoEventKind : byte
    {
        NoteOn,
        NoteOff,
        ControlChange,
        AllNotesOff,
        SetParameter,
        SetNamedParameter,
        Cancel,
    }

    /// <summary>
    /// One instrument call, recorded on any thread and made later on the audio
    /// thread. A plain value: queuing it allocates nothing.
    /// </summary>
    public struct ZelvoEvent
    {
        public ZelvoEventKind Kind;
        public int Channel;
        /// <summary>
        /// The pitch, the controller number, the parameter index or, for a
        /// named parameter, its ZelvoParameter.
        /// </summary>
        public int Number;
        /// <summary>
        /// The velocity, the controller value, or 1 for a hard all-notes-off.
        /// </summary>
        public int Amount;
        /// <summary>
        /// The parameter value.
        /// </summary>
        public float Value;
        /// <summary>
        /// Whether the call waits for DspTime (see At); otherwise it is made
        /// as soon as it is taken.
        /// </summary>
        public bool Timed;
        /// <summary>
        /// When a timed call is due, in AudioSettings.dspTime seconds.
        /// </summary>
        public double DspTime;
        /// <summary>
        /// Who sent the call, for Cancel; 0 for nobody in particular.
        /// </summary>
        public int Owner;

        /// <summary>
        /// This call, sent by `owner` (not 0).
        /// </summary>
        public ZelvoEvent From(int owner)
        {
            ZelvoEvent owned = this;
            owned.Owner = owner;
            return owned;
        }

        /// <summary>
        /// This call, due at `dspTime` (AudioSettings.dspTime seconds) once
        /// a component takes it from its queue. ApplyTo ignores the time.
        /// </summary>
        public ZelvoEvent At(double dspTime)
        {
            ZelvoEvent timed = this;
            timed.Timed = true;
            timed.DspTime = dspTime;
            return timed;
        }

        public static ZelvoEvent NoteOn(int pitch, int velocity, int channel = 0)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.NoteOn, Channel = channel, Number = pitch, Amount = velocity };
        }

        public static ZelvoEvent NoteOff(int pitch, int velocity = 0, int channel = 0)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.NoteOff, Channel = channel, Number = pitch, Amount = velocity };
        }

        public static ZelvoEvent ControlChange(int controller, int value, int channel = 0)
        {
            return new ZelvoEvent {
                Kind = ZelvoEventKind.ControlChange, Channel = channel, Number = controller, Amount = value
            };
        }

        public static ZelvoEvent AllNotesOff(bool hard)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.AllNotesOff, Amount = hard ? 1 : 0 };
        }

        public static ZelvoEvent SetParameter(int index, float value)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.SetParameter, Number = index, Value = value };
        }

        /// <summary>
        /// Resolved when the call is made on the instrument, for its voice
        /// count; ignored where the instrument has no such parameter.
        /// </summary>
        public static ZelvoEvent SetParameter(ZelvoParameter parameter, float value)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.SetNamedParameter, Number = (int)parameter, Value = value };
        }

        /// <summary>
        /// Withdraws what `owner` sent: a component drops the owner's timed
        /// calls still waiting and releases the notes it holds, as soon as it
        /// takes the cancel from its queue, whatever its time. Calls the owner
        /// sends after it are made as usual. A mixer instance releases the
        /// owner's notes still open (see ZelvoMixerInstrument). On a plain
        /// instrument it does nothing.
        /// </summary>
        public static ZelvoEvent Cancel(int owner)
        {
            return new ZelvoEvent { Kind = ZelvoEventKind.Cancel, Number = owner };
        }

        /// <summary>
        /// Makes this call on `instrument` now, as its plain call (KeyOn, ...)
        /// would; the time is ignored, and Cancel does nothing.
        /// </summary>
        public void ApplyTo(ZelvoInstrument instrument)
        {
            // Cancel, and any kind not listed, calls nothing: not even a
            // disposed instrument's check.
            if (Kind <= ZelvoEventKind.SetNamedParameter)
                instrument.Make(this);
        }
    }
}

namespace Zelvo.Kavrel
{
    /// <summary>
    /// The timed calls, one shape for every clock: on a ZelvoInstrument
    /// `time` is a frame of its frame clock, on a ZelvoInstrumentBehaviour an
    /// AudioSettings.dspTime. Each returns what the target's ScheduleAt
    /// returns (false when the call is refused).
    /// </summary>
    public static class ZelvoTimedCalls
    {
        /// <summary>
        /// Velocity is accepted for MIDI-style callers; this instrument ignores it.
        /// </summary>
        public static bool NoteOnAt<TTime>(this IZelvoScheduler<TTime> target, TTime time, int pitch,
                                           int velocity = 100, int channel = 0) where TTime : struct
        {
            return target.ScheduleAt(time, ZelvoEvent.NoteOn(pitch, velocity, channel));
        }

        public static bool NoteOffAt<TTime>(this IZelvoScheduler<TTime> target, TTime time, int pitch,
                                            int velocity = 0, int channel = 0) where TTime : struct
        {
            return target.ScheduleAt(time, ZelvoEvent.NoteOff(pitch, velocity, channel));
        }

        public static bool ControlChangeAt<TTime>(this IZelvoScheduler<TTime> target, TTime time, int controller,
                                                  int value, int channel = 0) where TTime : struct
        {
            return target.ScheduleAt(time, ZelvoEvent.ControlChange(controller, value, channel));
        }

        /// <summary>
        /// On the component a timed hard all-notes-off goes through the queue
        /// like any timed call: it discards nothing.
        /// </summary>
        public static bool AllNotesOffAt<TTime>(this IZelvoScheduler<TTime> target, TTime time, bool hard)
            where TTime : struct
        {
            return target.ScheduleAt(time, ZelvoEvent.AllNotesOff(hard));
        }

        /// <summary>
        /// False, with nothing scheduled or counted, when the target's voice
        /// count has no such parameter. On the component timed writes leave
        /// the Volume and Frequency properties as they were.
        /// </summary>
        public static bool SetParameterAt<TTime>(this IZelvoScheduler<TTime> target, TTime time,
                                                 ZelvoParameter parameter, float value) where TTime : struct
        {
            return target.HasParameter(parameter) && target.ScheduleAt(time, ZelvoEvent.SetParameter(parameter, value));
        }

        public static bool SetParameterAt<TTime>(this IZelvoScheduler<TTime> target, TTime time, int index,
                                                 float value) where TTime : struct
        {
            return target.ScheduleAt(time, ZelvoEvent.SetParameter(index, value));
        }
    }
}

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Takes instrument calls for a time on its own clock: ZelvoInstrument by
    /// frame (long), ZelvoInstrumentBehaviour by AudioSettings.dspTime
    /// (double). The timed calls of ZelvoTimedCalls (NoteOnAt, ...) work on
    /// either through these two members.
    /// </summary>
    public interface IZelvoScheduler<TTime> where TTime : struct
    {
        /// <summary>
        /// Makes `call` at `time`; false when it is refused (see the implementer).
        /// </summary>
        bool ScheduleAt(TTime time, ZelvoEvent call);

        /// <summary>
        /// Whether the instrument's voice count has `parameter`.
        /// </summary>
        bool HasParameter(ZelvoParameter parameter);
    }
}

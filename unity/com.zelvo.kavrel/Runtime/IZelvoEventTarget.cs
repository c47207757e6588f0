namespace Zelvo.Kavrel
{
    public interface IZelvoEventTarget { bool ScheduleAt(double dspTime, ZelvoEvent call); }
}

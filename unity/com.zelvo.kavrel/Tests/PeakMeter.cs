using UnityEngine;

namespace Zelvo.Kavrel.Tests
{
    // Sits after the instrument on the same GameObject and keeps the loudest
    // sample the instrument handed on.
    public sealed class PeakMeter : MonoBehaviour
    {
        public volatile float Peak;
        // The loudest sample of the second channel alone.
        public volatile float SecondChannelPeak;
        public volatile int Channels;

        private void OnAudioFilterRead(float[] data, int channels)
        {
            float peak = Peak, second = SecondChannelPeak;
            for (int i = 0; i < data.Length; i++) {
                peak = Mathf.Max(peak, Mathf.Abs(data[i]));
                if (channels > 1 && i % channels == 1)
                    second = Mathf.Max(second, Mathf.Abs(data[i]));
            }
            Peak = peak;
            SecondChannelPeak = second;
            Channels = channels;
        }
    }
}

using UnityEngine;

namespace Zelvo.Kavrel.Tests
{
    // Sits after the instrument on the same GameObject and keeps the loudest
    // sample the instrument handed on.
    public sealed class PeakMeter : MonoBehaviour
    {
        public volatile float Peak;

        private void OnAudioFilterRead(float[] data, int channels)
        {
            float peak = Peak;
            for (int i = 0; i < data.Length; i++)
                peak = Mathf.Max(peak, Mathf.Abs(data[i]));
            Peak = peak;
        }
    }
}

using System.Collections;
using NUnit.Framework;
using UnityEngine;
using UnityEngine.TestTools;

namespace Zelvo.Kavrel.Tests
{
    public class ZelvoInstrumentBehaviourTests
    {
        private static GameObject MakeInstrument(out ZelvoInstrumentBehaviour instrument)
        {
            var holder = new GameObject("Zelvo instrument");
            holder.SetActive(false);
            holder.AddComponent<AudioSource>();
            instrument = holder.AddComponent<ZelvoInstrumentBehaviour>();
            instrument.Voices = 4;
            instrument.ToneOnly = true;
            return holder;
        }

        [UnityTest]
        public IEnumerator EnablingAndDisablingRepeatedlyKeepsTheInstrumentPlayable()
        {
            ZelvoInstrumentBehaviour instrument;
            GameObject holder = MakeInstrument(out instrument);
            holder.SetActive(true);
            holder.GetComponent<AudioSource>().Play();
            for (int i = 0; i < 20; i++) {
                Assert.IsTrue(instrument.IsOpen);
                Assert.IsTrue(instrument.NoteOn(60 + i % 12));
                yield return null;
                instrument.enabled = false;
                Assert.IsFalse(instrument.IsOpen);
                yield return null;
                instrument.enabled = true;
            }
            Object.Destroy(holder);
            yield return null;
        }

        // A playing instrument holding pitch 69, with a meter after it.
        private static GameObject MakeSoundingInstrument(out ZelvoInstrumentBehaviour instrument, out PeakMeter meter)
        {
            if (AudioSettings.outputSampleRate <= 0)
                Assert.Ignore("no audio output on this machine");
            GameObject holder = MakeInstrument(out instrument);
            meter = holder.AddComponent<PeakMeter>();
            holder.SetActive(true);
            holder.GetComponent<AudioSource>().Play();
            Assert.IsTrue(instrument.NoteOn(69, 127));
            return holder;
        }

        [UnityTest]
        public IEnumerator NoteFromAScriptIsHeardAfterTheInstrument()
        {
            ZelvoInstrumentBehaviour instrument;
            PeakMeter meter;
            GameObject holder = MakeSoundingInstrument(out instrument, out meter);
            yield return new WaitForSecondsRealtime(0.5f);
            Assert.Greater(meter.Peak, 0.01f);
            Object.Destroy(holder);
            yield return null;
        }

        // Where the engine stops sources or drops filters on a device change,
        // the component starts the source again and gets its filter back.
        [UnityTest]
        public IEnumerator NoteIsStillHeardAfterTheAudioSystemIsReset()
        {
            ZelvoInstrumentBehaviour instrument;
            PeakMeter meter;
            GameObject holder = MakeSoundingInstrument(out instrument, out meter);
            yield return new WaitForSecondsRealtime(0.5f);
            Assert.IsTrue(AudioSettings.Reset(AudioSettings.GetConfiguration()));
            meter.Peak = 0;
            yield return new WaitForSecondsRealtime(1f);
            Assert.IsTrue(holder.GetComponent<AudioSource>().isPlaying);
            Assert.IsTrue(instrument.IsOpen);
            Assert.Greater(meter.Peak, 0.01f);
            Object.Destroy(holder);
            yield return null;
        }

        // Tone Only has the source play a constant 1.0, which the engine pans
        // like any clip: panned hard left, the right channel stays quiet.
        [UnityTest]
        public IEnumerator ToneOnlyFollowsTheSourcesStereoPan()
        {
            ZelvoInstrumentBehaviour instrument;
            PeakMeter meter;
            GameObject holder = MakeSoundingInstrument(out instrument, out meter);
            holder.GetComponent<AudioSource>().panStereo = -1f;
            yield return new WaitForSecondsRealtime(0.2f);
            meter.Peak = 0;
            meter.SecondChannelPeak = 0;
            yield return new WaitForSecondsRealtime(0.5f);
            if (meter.Channels < 2)
                Assert.Ignore("the output has one channel: no pan to hear");
            Assert.Greater(meter.Peak, 0.01f);
            Assert.Less(meter.SecondChannelPeak, 0.1f * meter.Peak, "the right channel ignores the pan");
            Object.Destroy(holder);
            yield return null;
        }

        [UnityTest]
        public IEnumerator NoteScheduledOnTheAudioClockWaitsForItsTime()
        {
            if (AudioSettings.outputSampleRate <= 0)
                Assert.Ignore("no audio output on this machine");
            ZelvoInstrumentBehaviour instrument;
            GameObject holder = MakeInstrument(out instrument);
            PeakMeter meter = holder.AddComponent<PeakMeter>();
            holder.SetActive(true);
            holder.GetComponent<AudioSource>().Play();
            Assert.IsTrue(instrument.NoteOnAt(AudioSettings.dspTime + 1.0, 69, 127));
            yield return new WaitForSecondsRealtime(0.3f);
            Assert.AreEqual(0f, meter.Peak, "sounded long before its time");
            yield return new WaitForSecondsRealtime(1.2f);
            Assert.Greater(meter.Peak, 0.01f);
            Assert.AreEqual(0, instrument.LateEvents);
            Object.Destroy(holder);
            yield return null;
        }
    }
}

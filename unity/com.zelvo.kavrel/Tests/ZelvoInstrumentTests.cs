using System;
using NUnit.Framework;

namespace Zelvo.Kavrel.Tests
{
    public class ZelvoInstrumentTests
    {
        [TestCase(1, 0, 20f, 24000f, 1000f)]
        [TestCase(1, 1, -96f, 0f, -24f)]
        [TestCase(4, 0, 0f, 1f, 0f)]
        [TestCase(4, 1, 20f, 24000f, 1000f)]
        [TestCase(4, 2, -96f, 0f, -24f)]
        public void ParameterHasItsRangeAndInitialValue(int voices, int index, float min, float max, float initial)
        {
            using (var instrument = new ZelvoInstrument(256, voices)) {
                instrument.Init(48000);
                Assert.AreEqual(min, instrument.GetParameterMin(index));
                Assert.AreEqual(max, instrument.GetParameterMax(index));
                Assert.AreEqual(initial, instrument.GetParameter(index));
            }
        }

        [Test]
        public void HeldNoteSoundsOnEverySixChannelOfAConstantInput()
        {
            using (var instrument = new ZelvoInstrument(256, 1)) {
                instrument.Init(48000);
                instrument.KeyOn(69, 127);
                Assert.AreEqual(440f, instrument.GetParameter(instrument.FrequencyParameter));
                var block = new float[256 * 6];
                var peaks = new float[6];
                for (int b = 0; b < 20; b++) {
                    for (int i = 0; i < block.Length; i++)
                        block[i] = 1f;
                    instrument.Process(block, 256, 6);
                    for (int i = 0; i < block.Length; i++)
                        peaks[i % 6] = Math.Max(peaks[i % 6], Math.Abs(block[i]));
                }
                foreach (float peak in peaks)
                    Assert.Greater(peak, 0.01f);
            }
        }

        [Test]
        public void ScheduledNoteStartsAtItsFrame()
        {
            using (var instrument = new ZelvoInstrument(256, 1)) {
                instrument.Init(48000);
                Assert.IsTrue(instrument.NoteOnAt(100, 69, 127));
                var block = new float[256];
                for (int i = 0; i < block.Length; i++)
                    block[i] = 1f;
                instrument.Process(block, 256, 1);
                Assert.AreEqual(256, instrument.Frame);
                for (int f = 0; f < 100; f++)
                    Assert.AreEqual(0f, block[f], "frame " + f);
                float peak = 0;
                for (int f = 100; f < 256; f++)
                    peak = Math.Max(peak, Math.Abs(block[f]));
                Assert.Greater(peak, 0.001f);
                Assert.AreEqual(0, instrument.LateEvents);
            }
        }

        [Test]
        public void ProcessRefusesABufferShorterThanItsFrames()
        {
            using (var instrument = new ZelvoInstrument(256, 1)) {
                instrument.Init(48000);
                Assert.Throws<ArgumentException>(() => instrument.Process(new float[2 * 100 - 1], 100, 2));
                Assert.Throws<ArgumentOutOfRangeException>(() => instrument.Process(new float[8], -1, 2));
            }
        }

        [Test]
        public void DisposedInstrumentThrowsAndDisposesAgainQuietly()
        {
            var instrument = new ZelvoInstrument(64, 2);
            instrument.Dispose();
            instrument.Dispose();
            Assert.Throws<ObjectDisposedException>(() => instrument.Init(48000));
            Assert.Throws<ObjectDisposedException>(() => instrument.KeyOn(60, 100));
        }

        [Test]
        public void QueuedCallsReachTheInstrumentInOrder()
        {
            var queue = new ZelvoEventQueue(8);
            using (var instrument = new ZelvoInstrument(64, 1)) {
                instrument.Init(48000);
                Assert.IsTrue(queue.TryEnqueue(ZelvoEvent.SetParameter(1, -12f)));
                Assert.IsTrue(queue.TryEnqueue(ZelvoEvent.SetParameter(1, -6f)));
                Assert.AreEqual(2, queue.DrainTo(instrument));
                Assert.AreEqual(-6f, instrument.GetParameter(1));
            }
        }
    
        [TestCase(0, ZelvoParameter.Volume, -1)]
        [TestCase(1, ZelvoParameter.Freq, 0)]
        [TestCase(1, ZelvoParameter.Volume, 1)]
        [TestCase(1, ZelvoParameter.Panic, -1)]
        [TestCase(2, ZelvoParameter.Panic, 0)]
        [TestCase(4, ZelvoParameter.Freq, 1)]
        [TestCase(4, ZelvoParameter.Volume, 2)]
        public void NamedParameterHasTheIndexOfItsVoiceCount(int voices, ZelvoParameter parameter, int index)
        {
            using (var instrument = new ZelvoInstrument(64, voices)) {
                instrument.Init(48000);
                Assert.AreEqual(index, instrument.IndexOf(parameter));
                Assert.AreEqual(index >= 0, instrument.SetParameter(parameter, 0f));
                if (index >= 0)
                    Assert.AreEqual(0f, instrument.GetParameter(index));
                else
                    Assert.Throws<ArgumentException>(() => instrument.GetParameter(parameter));
            }
        }

        [Test]
        public void MemoryCarriesHeldNotesAndVolumeIntoANewInstrument()
        {
            var memory = new ZelvoInstrumentMemory(4);
            memory.Record(ZelvoEvent.SetParameter(ZelvoParameter.Volume, -6f));
            memory.Record(ZelvoEvent.NoteOn(60, 100));
            memory.Record(ZelvoEvent.NoteOn(64, 100));
            memory.Record(ZelvoEvent.NoteOff(60));
            using (var instrument = new ZelvoInstrument(256, 4)) {
                instrument.Init(44100);
                memory.ReplayInto(instrument);
                Assert.AreEqual(-6f, instrument.GetParameter(ZelvoParameter.Volume));
                var block = new float[256 * 2];
                float peak = 0;
                for (int b = 0; b < 20; b++) {
                    for (int i = 0; i < block.Length; i++)
                        block[i] = 1f;
                    instrument.Process(block, 256, 2);
                    foreach (float sample in block)
                        peak = Math.Max(peak, Math.Abs(sample));
                }
                Assert.AreEqual(1, memory.HeldNotes);
                Assert.Greater(peak, 0.1f);
            }
        }
    }
}

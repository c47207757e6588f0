using System;
using System.Linq;
using System.Threading;

namespace Zelvo.Kavrel.Checks
{
    public static class EventQueueClaims
    {
        [Claim("the event queue rounds its capacity up to a power of two, at least 2, and refuses a capacity below 1")]
        public static void Capacity()
        {
            var cases = new[] { new[] { 1, 2 }, new[] { 2, 2 }, new[] { 3, 4 }, new[] { 4, 4 }, new[] { 1000, 1024 } };
            foreach (int[] c in cases)
                Check.Equal(c[1], new ZelvoEventQueue(c[0]).Capacity, "capacity asked " + c[0]);
            Check.Throws<ArgumentOutOfRangeException>(() => new ZelvoEventQueue(0), "capacity 0");
            Check.Throws<ArgumentOutOfRangeException>(() => new ZelvoEventQueue(-5), "capacity -5");
        }

        [Claim("the event queue hands events out in order, drops and counts what does not fit, and fills again")]
        public static void OrderAndDrops()
        {
            var queue = new ZelvoEventQueue(4);
            ZelvoEvent item;
            Check.That(!queue.TryDequeue(out item), "an empty queue gave an event");
            for (int lap = 0; lap < 3; lap++) {
                for (int i = 0; i < 4; i++)
                    Check.That(queue.TryEnqueue(ZelvoEvent.NoteOn(60 + i, lap)), "event " + i + " refused");
                Check.That(!queue.TryEnqueue(ZelvoEvent.NoteOn(99, lap)), "a fifth event fitted into four places");
                Check.Equal((long)(lap + 1), queue.DroppedCount, "drops after lap " + lap);
                for (int i = 0; i < 4; i++) {
                    Check.That(queue.TryDequeue(out item), "event " + i + " missing");
                    Check.Equal(60 + i, item.Number, "pitch of event " + i);
                    Check.Equal(lap, item.Amount, "velocity of event " + i);
                }
                Check.That(!queue.TryDequeue(out item), "the dropped event came out");
            }
        }

        private static ZelvoInstrument SoundingVoice()
        {
            var instrument = new ZelvoInstrument(64, 1);
            instrument.Init(48000);
            instrument.KeyOn(69, 127);
            return instrument;
        }

        // The loudest sample of one block of constant input: the voice's level,
        // or 0 once no voice sounds.
        private static float Peak(ZelvoInstrument instrument, float input)
        {
            var block = new float[64 * 2];
            for (int i = 0; i < block.Length; i++)
                block[i] = input;
            instrument.Process(block, 64, 2);
            float peak = 0;
            foreach (float sample in block)
                peak = Math.Max(peak, Math.Abs(sample));
            return peak;
        }

        [Claim("each kind of queued event makes its call on the instrument when drained")]
        public static void EachKindReachesTheInstrument()
        {
            // (event, voice still sounding after a silent block)
            var cases = new[] {
                Tuple.Create("note off 69", ZelvoEvent.NoteOff(69), false),
                Tuple.Create("note off 70", ZelvoEvent.NoteOff(70), true),
                Tuple.Create("controller 123", ZelvoEvent.ControlChange(123, 0), false),
                Tuple.Create("controller 120", ZelvoEvent.ControlChange(120, 0), false),
                Tuple.Create("controller 64", ZelvoEvent.ControlChange(64, 127), true),
                Tuple.Create("soft all-notes-off", ZelvoEvent.AllNotesOff(false), false),
                Tuple.Create("hard all-notes-off", ZelvoEvent.AllNotesOff(true), false),
                Tuple.Create("volume write", ZelvoEvent.SetParameter(1, -6f), true),
            };
            var queue = new ZelvoEventQueue(16);
            foreach (var c in cases) {
                using (ZelvoInstrument instrument = SoundingVoice()) {
                    for (int i = 0; i < 8; i++)
                        Peak(instrument, 1f);
                    Check.That(queue.TryEnqueue(c.Item2), c.Item1 + ": refused");
                    Check.Equal(1, queue.DrainTo(instrument), c.Item1 + ": events drained");
                    // A released voice is freed by its first silent block.
                    Peak(instrument, 0f);
                    bool sounding = Peak(instrument, 1f) > 0;
                    Check.Equal(c.Item3, sounding, c.Item1 + ": voice sounding");
                }
            }
            using (ZelvoInstrument instrument = SoundingVoice()) {
                queue.TryEnqueue(ZelvoEvent.SetParameter(1, -6f));
                queue.TryEnqueue(ZelvoEvent.AllNotesOff(true));
                queue.TryEnqueue(ZelvoEvent.NoteOn(81, 100));
                Check.Equal(3, queue.DrainTo(instrument), "events drained");
                Check.Same(-6f, instrument.GetParameter(1), "volume");
                Check.Same(880f, instrument.GetParameter(0), "freq of the new note");
                Check.That(Peak(instrument, 1f) > 0, "the new note is silent");
            }
        }

        [Claim("draining takes at most one capacity of events per call")]
        public static void DrainIsBounded()
        {
            var queue = new ZelvoEventQueue(8);
            using (var instrument = new ZelvoInstrument(64, 1)) {
                for (int i = 0; i < 8; i++)
                    queue.TryEnqueue(ZelvoEvent.SetParameter(1, -i));
                ZelvoEvent item;
                queue.TryDequeue(out item);
                queue.TryEnqueue(ZelvoEvent.SetParameter(1, -8));
                Check.Equal(8, queue.DrainTo(instrument), "first drain");
                Check.Same(-8f, instrument.GetParameter(1), "last value");
                Check.Equal(0, queue.DrainTo(instrument), "second drain");
            }
        }

        [Claim("queuing and draining allocate no managed memory")]
        public static void AllocatesNothing()
        {
            var queue = new ZelvoEventQueue(64);
            using (var instrument = new ZelvoInstrument(64, 1)) {
                instrument.Init(48000);
                instrument.KeyOn(60, 100);
                // Every round ends as it began, with 60 sounding, so no call
                // prints a line.
                Action round = () => {
                    queue.TryEnqueue(ZelvoEvent.SetParameter(1, -3f));
                    queue.TryEnqueue(ZelvoEvent.ControlChange(64, 0));
                    queue.TryEnqueue(ZelvoEvent.NoteOff(60));
                    queue.TryEnqueue(ZelvoEvent.AllNotesOff(true));
                    queue.TryEnqueue(ZelvoEvent.NoteOn(60, 100));
                    queue.DrainTo(instrument);
                };
                round();
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 500; i++)
                    round();
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
            }
        }

        private static readonly TimeSpan Patience = TimeSpan.FromSeconds(60);

        // Two producer threads run produce(0) and produce(1) while a third
        // plays the audio thread: between 64-frame blocks of `instrument` it
        // calls drain (which returns how many events it applied), and after
        // both producers are done it drains until nothing is left.
        private static void Race(ZelvoInstrument instrument, Func<int> drain, Action<int> produce)
        {
            int producersDone = 0;
            Exception audioFailure = null;
            var clock = System.Diagnostics.Stopwatch.StartNew();
            var audio = new Thread(() => {
                try {
                    var block = new float[64 * 2];
                    while (true) {
                        bool finished = Volatile.Read(ref producersDone) == 2;
                        if (clock.Elapsed > Patience)
                            throw new CheckFailed("the audio thread gave up waiting for the producers");
                        int drained;
                        do
                            drained = drain();
                        while (finished && drained > 0);
                        if (finished)
                            break;
                        instrument.Process(block, 64, 2);
                    }
                } catch (Exception e) {
                    audioFailure = e;
                }
            });
            var producers = new Thread[2];
            for (int p = 0; p < 2; p++) {
                int producer = p;
                producers[p] = new Thread(() => {
                    produce(producer);
                    Interlocked.Increment(ref producersDone);
                });
            }
            audio.IsBackground = true;
            audio.Start();
            foreach (Thread t in producers) {
                t.IsBackground = true;
                t.Start();
            }
            foreach (Thread t in producers.Concat(new[] { audio })) {
                if (!t.Join(Patience + TimeSpan.FromSeconds(5)))
                    throw new CheckFailed("a producer or the audio thread is stuck");
            }
            if (audioFailure != null)
                throw new CheckFailed("audio thread failed: " + audioFailure);
        }

        // Two producers each send `count` numbered parameter writes while a
        // third thread plays the audio thread: it drains, records and applies
        // them between blocks.
        private static void RunProducersAndAudioThread(int capacity, int count, bool expectNoDrops)
        {
            var queue = new ZelvoEventQueue(capacity);
            var received = new int[2][] { new int[count], new int[count] };
            var receivedCount = new int[2];
            var refused = new long[2];
            float lastApplied = float.NaN;

            using (var instrument = new ZelvoInstrument(64, 1)) {
                instrument.Init(48000);
                Race(instrument, () => {
                    int taken = 0;
                    ZelvoEvent item;
                    while (queue.TryDequeue(out item)) {
                        int producer = item.Channel;
                        received[producer][receivedCount[producer]++] = item.Amount;
                        item.ApplyTo(instrument);
                        lastApplied = item.Value;
                        taken++;
                    }
                    return taken;
                }, producer => {
                    for (int n = 0; n < count; n++) {
                        var item = ZelvoEvent.SetParameter(1, -(producer * count + n) / 1000f);
                        item.Channel = producer;
                        item.Amount = n;
                        if (!queue.TryEnqueue(item))
                            refused[producer]++;
                    }
                });

                for (int p = 0; p < 2; p++) {
                    string name = string.Format("capacity {0}, producer {1}", capacity, p);
                    Check.Equal((long)count, receivedCount[p] + refused[p], name + ": received plus refused");
                    for (int i = 1; i < receivedCount[p]; i++) {
                        if (received[p][i] <= received[p][i - 1])
                            throw new CheckFailed(string.Format("{0}: event {1} came after event {2}", name,
                                                                received[p][i], received[p][i - 1]));
                    }
                    if (expectNoDrops)
                        Check.Equal(0L, refused[p], name + ": refused");
                }
                Check.Equal(refused[0] + refused[1], queue.DroppedCount, "capacity " + capacity + ": dropped count");
                Check.Same(lastApplied, instrument.GetParameter(1), "capacity " + capacity + ": last write applied");
            }
        }

        [Claim("two producers and an audio thread: every event applied once, in each producer's order")]
        public static void ProducersWithRoomToSpare()
        {
            RunProducersAndAudioThread(1 << 18, 100000, true);
        }

        [Claim("two producers overfilling a small queue: only the events it counts as dropped are lost")]
        public static void ProducersOverfilling()
        {
            RunProducersAndAudioThread(16, 200000, false);
        }

        // Two producers, each writing its own parameter of a four-voice
        // instrument, while a third thread drains the queue between blocks
        // exactly as the component does. Each producer's last write is
        // retried until it fits, so it must be the value left at the end.
        private static void DrainWhileProducing(int capacity, int count)
        {
            var queue = new ZelvoEventQueue(capacity);
            var memory = new ZelvoInstrumentMemory(4);
            ZelvoParameter[] written = { ZelvoParameter.Freq, ZelvoParameter.Volume };
            var offered = new long[2];
            var last = new float[2];
            long applied = 0;
            string name = "capacity " + capacity;

            using (var instrument = new ZelvoInstrument(64, 4)) {
                instrument.Init(48000);
                Race(instrument, () => {
                    int drained = queue.DrainTo(instrument, memory);
                    applied += drained;
                    return drained;
                }, producer => {
                    for (int n = 0; n < count; n++) {
                        float value = producer * 1000000 + n;
                        var item = ZelvoEvent.SetParameter(written[producer], value);
                        bool final = n == count - 1;
                        do
                            offered[producer]++;
                        while (!queue.TryEnqueue(item) && final);
                        last[producer] = value;
                    }
                });
                Check.Equal(offered[0] + offered[1], applied + queue.DroppedCount,
                            name + ": events applied plus dropped against events offered");
                for (int p = 0; p < 2; p++) {
                    float remembered;
                    Check.Same(last[p], instrument.GetParameter(written[p]), name + ": last " + written[p] + " applied");
                    Check.That(memory.TryGetValue(written[p], out remembered), name + ": no " + written[p] + " remembered");
                    Check.Same(last[p], remembered, name + ": last " + written[p] + " remembered");
                }
            }
        }

        [Claim("draining as the component does while two producers add: applied plus dropped is offered, the last value wins")]
        public static void DrainWhileProducersAdd()
        {
            // (capacity, events per producer): room to spare, then overfilled.
            foreach (int[] c in new[] { new[] { 1 << 18, 100000 }, new[] { 16, 200000 }, new[] { 1, 50000 } })
                DrainWhileProducing(c[0], c[1]);
        }
    }
}

using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;

namespace Zelvo.Kavrel.Checks
{
    // Awake gives the queue the Inspector's capacity while other threads may
    // already be calling: no call it accepted may be lost on the way.
    public static class AwakeRaceClaims
    {
        private const int Writers = 4;
        private const int CallsEach = 6000;

        [Claim("Awake resizing the queue while four threads call loses no accepted call, and keeps each thread's order")]
        public static void AwakeSwapsQueuesWithoutLosingACall()
        {
            long accepted = 0, taken = 0;
            for (int round = 0; round < 20; round++) {
                var driven = new Driven(4, false);
                Driven.Field("queueCapacity").SetValue(driven.Component, 65536);
                var acceptedBy = new long[Writers];
                using (var go = new Barrier(Writers + 1)) {
                    Thread[] writers = Enumerable.Range(0, Writers).Select(w => new Thread(() => {
                        go.SignalAndWait();
                        // Controller 1 of channel w, numbered in the order this thread sent them.
                        for (int n = 0; n < CallsEach; n++)
                            if (driven.Component.ControlChange(1, n, w))
                                acceptedBy[w]++;
                    })).ToArray();
                    foreach (Thread writer in writers)
                        writer.Start();
                    go.SignalAndWait();
                    Thread.SpinWait(2000 * (round % 10));
                    driven.Awake();
                    foreach (Thread writer in writers)
                        writer.Join();
                }
                var queue = (ZelvoEventQueue)Driven.Field("events").GetValue(driven.Component);
                Check.Equal(65536, queue.Capacity, "round " + round + ": the queue's capacity after Awake");
                var last = Enumerable.Repeat(-1, Writers).ToArray();
                var takenBy = new long[Writers];
                ZelvoEvent item;
                while (queue.TryDequeue(out item)) {
                    Check.That(item.Amount > last[item.Channel], string.Format(
                        "round {0}: thread {1}'s call {2} came after its call {3}", round, item.Channel, item.Amount,
                        last[item.Channel]));
                    last[item.Channel] = item.Amount;
                    takenBy[item.Channel]++;
                }
                accepted += acceptedBy.Sum();
                taken += takenBy.Sum();
                Check.Equal(string.Join(" ", acceptedBy), string.Join(" ", takenBy),
                            "round " + round + ": calls accepted and calls in the queue, by thread");
            }
            Check.That(accepted > 20 * 1024, "too few calls accepted to have met the swap: " + accepted);
        }
    }
}

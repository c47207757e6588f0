#!/usr/bin/env python3
"""Two builds' benchmarks side by side, alternated on one pinned core.

    alternate.py [--rounds N] [--core C] [--filter REGEX] OLD_BINARY NEW_BINARY

Each round runs both binaries, one after the other (the order swapped every
round), each with several short repetitions of the benchmarks matching the
filter, and keeps every benchmark's fastest repetition: on a shared machine
other work only ever adds time. Prints per benchmark the median over the
rounds of each build, the spread (fastest to slowest round) and NEW / OLD of
the medians. Noise that comes and goes between rounds hits both builds alike.
"""
import argparse
import json
import os
import statistics
import subprocess

from ratios import cpu_times


def fastest_run(binary, core, pattern):
    command = ["taskset", "-c", str(core), binary, f"--benchmark_filter={pattern}",
               "--benchmark_repetitions=5", "--benchmark_min_time=0.05", "--benchmark_format=json"]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return cpu_times(json.loads(output), fastest=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--filter", default="BM_CallCost")
    parser.add_argument("old")
    parser.add_argument("new")
    args = parser.parse_args()

    rounds = {args.old: {}, args.new: {}}
    for r in range(args.rounds):
        order = [args.old, args.new] if r % 2 == 0 else [args.new, args.old]
        for binary in order:
            for name, ns in fastest_run(binary, args.core, args.filter).items():
                rounds[binary].setdefault(name, []).append(ns)

    print(f"{'benchmark':40s} {'old ns':>9s} {'old spread':>17s} {'new ns':>9s} {'new spread':>17s} {'new/old':>7s}")
    for name, old in rounds[args.old].items():
        new = rounds[args.new].get(name)
        if not new:
            continue
        a, b = statistics.median(old), statistics.median(new)
        print(f"{name:40s} {a:9.1f} {min(old):8.1f}-{max(old):8.1f} {b:9.1f} {min(new):8.1f}-{max(new):8.1f} {b / a:7.3f}")


if __name__ == "__main__":
    main()

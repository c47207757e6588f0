#!/usr/bin/env python3
"""The plug-in's speed targets as ratios from one benchmark run.

    ratios.py [--fastest] BENCH_BINARY [benchmark flags...]  run the binary once, then print
    ratios.py [--fastest] --json RUN.json          read a --benchmark_format=json run
    ratios.py [--fastest] --compare OLD.json NEW.json   per benchmark, NEW time / OLD time

With repetitions each benchmark's median is used, or with --fastest its
fastest repetition: on a shared machine other work only ever adds time, so
the fastest of many repetitions is the steadiest estimate of the cost itself.
"""
import json
import subprocess
import sys


def cpu_times(run, fastest=False):
    """Benchmark name -> CPU time in ns (the median, or the fastest, when repeated)."""
    singles, medians = {}, {}
    for b in run["benchmarks"]:
        name = b.get("run_name", b["name"])
        ns = b["cpu_time"] * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = ns
        else:
            singles.setdefault(name, []).append(ns)
    if fastest:
        return {name: min(v) for name, v in singles.items()}
    times = {name: sorted(v)[len(v) // 2] for name, v in singles.items()}
    times.update(medians)
    return times


def poly(created, sounding, frames):
    return f"BM_PolyCompute/created:{created}/sounding:{sounding}/frames:{frames}"


def host(voices, frames, channels):
    return f"BM_HostProcess/voices:{voices}/frames:{frames}/channels:{channels}"


def targets(t):
    """(what, ratio, limit, met) for each target."""
    floor = t["BM_FloorKernel"] / 512
    rows = []
    for voices in (8, 64):
        per_voice_frame = t[poly(voices, voices, 512)] / (512 * voices)
        r = per_voice_frame / floor
        rows.append((f"poly compute per voice-frame, {voices} voices / floor kernel per frame", r, "<= 1.5", r <= 1.5))
    r = t[poly(64, 1, 512)] / t[poly(1, 1, 512)] - 1
    rows.append(("64 created, 1 sounding: added over 1 created, 1 sounding", r, "<= +5 %", r <= 0.05))
    r = t[host(8, 512, 2)] / t[poly(8, 8, 512)] - 1
    rows.append(("Zelvo_process, 8 voices, 512 frames, 2 channels: added over compute", r, "<= +10 %", r <= 0.10))
    r = t["BM_NaiveOscillator"] / t["BM_Oscillator"]
    rows.append(("naive sinf oscillator time / table oscillator time", r, ">= 3", r >= 3.0))
    return rows


def gliding(t):
    """The first and the last target with voices whose smoothers never rest."""
    floor = t["BM_FloorKernel"] / 512
    rows = []
    for voices in (8, 64):
        name = f"BM_PolyComputeGliding/voices:{voices}"
        if name in t:
            r = t[name] / (512 * voices) / floor
            rows.append((f"gliding: poly compute per voice-frame, {voices} voices / floor kernel", r, "<= 1.5",
                         r <= 1.5))
    if "BM_OscillatorGliding" in t:
        r = t["BM_NaiveOscillator"] / t["BM_OscillatorGliding"]
        rows.append(("gliding: naive sinf oscillator time / table oscillator time", r, ">= 3", r >= 3.0))
    return rows


def print_rows(rows):
    for what, r, limit, met in rows:
        shown = f"{r:+.1%}" if "%" in limit else f"{r:.2f}"
        print(f"{what:<72} {shown:>8}  (target {limit}) {'met' if met else 'MISSED'}")


def print_targets(t):
    print_rows(targets(t))
    print_rows(gliding(t))


def print_compare(old, new):
    for name in sorted(set(old) & set(new)):
        print(f"{name:<60} {new[name] / old[name]:6.3f}")


def main(argv):
    args = argv[1:]
    fastest = bool(args) and args[0] == "--fastest"
    if fastest:
        args = args[1:]

    def load(path):
        with open(path) as f:
            return cpu_times(json.load(f), fastest)

    if len(args) >= 2 and args[0] == "--json":
        print_targets(load(args[1]))
    elif len(args) >= 3 and args[0] == "--compare":
        print_compare(load(args[1]), load(args[2]))
    elif args and not args[0].startswith("-"):
        out = subprocess.run([args[0], "--benchmark_format=json", *args[1:]], check=True,
                             stdout=subprocess.PIPE, text=True).stdout
        print_targets(cpu_times(json.loads(out), fastest))
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

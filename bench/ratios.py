#!/usr/bin/env python3
"""The plug-in's speed targets as ratios from one benchmark run.

    ratios.py [--fastest] [--sse2] BENCH_BINARY [benchmark flags...]  run the binary once, then print
    ratios.py [--fastest] [--sse2] --json RUN.json          read a --benchmark_format=json run
    ratios.py [--fastest] --compare OLD.json NEW.json   per benchmark, NEW time / OLD time

With repetitions each benchmark's median is used, or with --fastest its
fastest repetition: on a shared machine other work only ever adds time, so
the fastest of many repetitions is the steadiest estimate of the cost itself.
--sse2 prints the targets of a build without the AVX2 copies.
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


def interleaved(run):
    """Benchmark name -> the median over its repetitions of its "mixer/plain" counter."""
    ratios = {}
    for b in run["benchmarks"]:
        if b.get("run_type") != "aggregate" and "mixer/plain" in b:
            ratios.setdefault(b.get("run_name", b["name"]), []).append(b["mixer/plain"])
    return {name: sorted(v)[len(v) // 2] for name, v in ratios.items()}


def poly(created, sounding, frames):
    return f"BM_PolyCompute/created:{created}/sounding:{sounding}/frames:{frames}"


def host(voices, frames, channels):
    return f"BM_HostProcess/voices:{voices}/frames:{frames}/channels:{channels}"


def channels(voices, kept, lanes):
    return f"BM_PolyChannels/voices:{voices}/channels:{kept}/lanes:{lanes}"


# Poly compute per voice-frame over the floor kernel per frame, held notes.
HELD_LIMITS = {8: 0.6, 64: 0.5}
# The same at 64 voices on a build without the AVX2 copies.
SSE2_HELD_LIMIT = 0.8


def targets(t, sse2=False):
    """(what, ratio, limit, met) for each target whose benchmarks are in the run (a filter may leave some out)."""
    floor = t["BM_FloorKernel"] / 512
    rows = []
    for voices, limit in HELD_LIMITS.items():
        if sse2:
            if voices != 64:
                continue
            limit = SSE2_HELD_LIMIT
        if poly(voices, voices, 512) in t:
            r = t[poly(voices, voices, 512)] / (512 * voices) / floor
            rows.append((f"poly compute per voice-frame, {voices} voices / floor kernel per frame", r, f"<= {limit}",
                         r <= limit))
    for voices, limit in ((8, None), (64, None if sse2 else 0.5)):
        name = host(voices, 512, 2)
        if name in t:
            r = t[name] / (512 * voices) / floor
            rows.append((f"Zelvo_process per voice-frame, {voices} voices, 2 channels / floor kernel", r,
                         f"<= {limit}" if limit else "(shown)", limit is None or r <= limit))
    if channels(64, 2, 0) in t and channels(64, 2, 1) in t:
        r = t[channels(64, 2, 0)] / t[channels(64, 2, 1)]
        rows.append(("64 voices into 2 kept channels: voice-by-voice time / lane time", r, ">= 1.4", r >= 1.4))
    if poly(64, 1, 512) in t and poly(1, 1, 512) in t:
        r = t[poly(64, 1, 512)] / t[poly(1, 1, 512)] - 1
        rows.append(("64 created, 1 sounding: added over 1 created, 1 sounding", r, "<= +5 %", r <= 0.05))
    if host(8, 512, 2) in t and poly(8, 8, 512) in t:
        r = t[host(8, 512, 2)] / t[poly(8, 8, 512)] - 1
        rows.append(("Zelvo_process, 8 voices, 512 frames, 2 channels: added over compute", r, "<= +10 %", r <= 0.10))
    if "BM_NaiveOscillator" in t and "BM_Oscillator" in t:
        r = t["BM_NaiveOscillator"] / t["BM_Oscillator"]
        rows.append(("naive sinf oscillator time / table oscillator time", r, ">= 3", r >= 3.0))
    return rows


def gliding(t):
    """Poly compute with voices whose smoothers never rest, and the naive oscillator against them."""
    floor = t["BM_FloorKernel"] / 512
    rows = []
    for voices in (8, 64):
        name = f"BM_PolyComputeGliding/voices:{voices}"
        if name in t:
            r = t[name] / (512 * voices) / floor
            rows.append((f"gliding: poly compute per voice-frame, {voices} voices / floor kernel", r, "<= 0.7",
                         r <= 0.7))
    if "BM_OscillatorGliding" in t:
        r = t["BM_NaiveOscillator"] / t["BM_OscillatorGliding"]
        rows.append(("gliding: naive sinf oscillator time / table oscillator time", r, ">= 3", r >= 3.0))
    return rows


def call(voices, frames):
    return f"BM_CallCost/voices:{voices}/frames:{frames}"


# ns per call wanted at (voices, frames).
CALL_LIMITS = {(8, 1): 120, (64, 1): 400, (64, 16): 1200}
# Steady state per voice-frame, 64 voices, 1024 frames, stereo, over the naive
# oscillator per frame.
STEADY_LIMIT = 0.05


def print_call_cost(t):
    """The cost of one Zelvo_process call with voices held, against the 1024-frame call of the same run."""
    voice_counts = [v for v in (8, 64) if all(call(v, f) in t for f in (1, 16, 1024))]
    if not voice_counts:
        return
    print(f"{'voices':>6} {'frames':>6} {'ns/call':>10} {'ns/voice-frame':>15} {'call / 1024-frame call':>23} "
          f"{'per voice-frame / 1024':>23}")
    for voices in voice_counts:
        whole = t[call(voices, 1024)]
        for frames in (1, 16, 1024):
            ns = t[call(voices, frames)]
            per = ns / (voices * frames)
            limit = CALL_LIMITS.get((voices, frames))
            note = f"  (target <= {limit} ns) {'met' if ns <= limit else 'MISSED'}" if limit else ""
            print(f"{voices:>6} {frames:>6} {ns:>10.0f} {per:>15.3f} {ns / whole:>23.4f} "
                  f"{per / (whole / (voices * 1024)):>23.2f}{note}")
    if "BM_NaiveOscillator" in t and 64 in voice_counts:
        r = t[call(64, 1024)] / (64 * 1024) / (t["BM_NaiveOscillator"] / 512)
        print_rows([("Zelvo_process per voice-frame, 64 voices, 1024 frames, 2 channels / naive oscillator per frame",
                     r, f"<= {STEADY_LIMIT}", r <= STEADY_LIMIT)])


def mixer(t, turns):
    """The mixer effect's process callback over plain Zelvo_process on the same blocks, and a timed note's cost."""
    rows = []
    for effects in (1, 8):
        for notes in (0, 16, 256):
            name = f"BM_MixerOverPlain/effects:{effects}/notes:{notes}"
            if name in turns:
                r = turns[name] - 1
                rows.append((f"mixer, {effects * 8} voices, {notes} notes, blocks in turn: added over plain cut there",
                             r, "<= +5 %" if notes == 0 else "(shown, %)", notes != 0 or r <= 0.05))
    for effects in (1, 8):
        plain = f"BM_PlainProcessCut/contexts:{effects}/notes:0"
        for notes in (0, 16, 256):
            name = f"BM_MixerProcess/effects:{effects}/notes:{notes}"
            cut = f"BM_PlainProcessCut/contexts:{effects}/notes:{notes}"
            if name not in t or cut not in t:
                continue
            r = t[name] / t[cut] - 1
            rows.append((f"mixer, {effects * 8} voices, {notes} notes: added over plain cut there", r,
                         "<= +5 %" if notes == 0 else "(shown, %)", notes != 0 or r <= 0.05))
            if notes:
                r = t[name] / t[plain] - 1
                rows.append((f"mixer, {effects * 8} voices, {notes} notes: added over plain without notes", r,
                             "(shown, %)", True))
    for holders in (1, 8):
        name = f"BM_MixerKeyOnAt/holders:{holders}"
        if name in t:
            rows.append((f"one ZelvoMixer_keyOnAt call, an id {holders} effect(s) hold", t[name], "(ns)", True))
    return rows


def print_rows(rows):
    for what, r, limit, met in rows:
        shown = f"{r:+.1%}" if "%" in limit else f"{r:.2f}"
        if limit.startswith("("):
            print(f"{what:<72} {shown:>8}  {limit}")
        else:
            print(f"{what:<72} {shown:>8}  (target {limit}) {'met' if met else 'MISSED'}")


def print_targets(run, fastest, sse2=False):
    t = cpu_times(run, fastest)
    if "BM_FloorKernel" in t:
        print_rows(targets(t, sse2))
        if not sse2:
            print_rows(gliding(t))
    print_call_cost(t)
    print_rows(mixer(t, interleaved(run)))


def print_compare(old, new):
    for name in sorted(set(old) & set(new)):
        print(f"{name:<60} {new[name] / old[name]:6.3f}")


def main(argv):
    args = argv[1:]
    fastest = sse2 = False
    while args and args[0] in ("--fastest", "--sse2"):
        fastest = fastest or args[0] == "--fastest"
        sse2 = sse2 or args[0] == "--sse2"
        args = args[1:]

    def load(path):
        with open(path) as f:
            return json.load(f)

    if len(args) >= 2 and args[0] == "--json":
        print_targets(load(args[1]), fastest, sse2)
    elif len(args) >= 3 and args[0] == "--compare":
        print_compare(cpu_times(load(args[1]), fastest), cpu_times(load(args[2]), fastest))
    elif args and not args[0].startswith("-"):
        out = subprocess.run([args[0], "--benchmark_format=json", *args[1:]], check=True,
                             stdout=subprocess.PIPE, text=True).stdout
        print_targets(json.loads(out), fastest, sse2)
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

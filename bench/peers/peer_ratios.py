#!/usr/bin/env python3
"""Our render time over peer engines' on the same 64-sine render.

    peer_ratios.py --ours LABEL=BUILD_DIR [--ours LABEL=BUILD_DIR ...]
                   [--rounds N] [--blocks B] [--short-blocks S] [--core C]

Each BUILD_DIR is a build with the render host (tools/render/render) and the
plug-in beside it; several of them (e.g. two commits) are timed in the same
rounds. Every engine renders the job twice per round, B blocks of 1024
frames and S blocks, in a shuffled order, pinned to one core. The CPU time
of the long render minus the short one's is the steady state: what B - S
blocks cost without start-up (loading, job parsing, table set-up). Ratios
are taken inside each round, then their median and range over the rounds.
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import jobs

PEER_PACKAGES = {"pd": "puredata-core", "csound": "csound", "sox": "sox"}


class Engine:
    def __init__(self, name, command_for):
        self.name = name
        self.command_for = command_for  # (frames, output path) -> argv
        self.steady = []  # CPU seconds per round, long minus short
        self.whole = []  # CPU seconds per round of the long render


def engines(options, workdir):
    midi = os.path.join(workdir, "held.mid")
    jobs.write_held_notes_midi(midi)
    found = []
    for label, build in options.ours:
        render = os.path.join(build, "tools", "render", "render")
        plugin = os.path.join(build, "libZelvoPlugin_kavrel.so")
        for path in (render, plugin):
            if not os.path.exists(path):
                sys.exit(f"peer_ratios: {path} not found; build the demo preset in {build}")
        found.append(Engine(f"ours {label}",
                            lambda frames, out, r=render, p=plugin: jobs.ours_command(r, p, midi, frames, out)))

    def pd(block):
        def command(frames, out):
            patch = os.path.join(workdir, f"pd-{block or 64}-{frames}.pd")
            jobs.write_pd_patch(patch, frames, out, block)
            return jobs.pd_command(patch)
        return command

    def csound(frames, out):
        job = os.path.join(workdir, f"csound-{frames}.csd")
        jobs.write_csound_job(job, frames)
        return jobs.csound_command(job, out)

    found.append(Engine("Pure Data", pd(None)))
    found.append(Engine("Pure Data, block~ 1024", pd(jobs.BLOCK)))
    found.append(Engine("Csound", csound))
    return found


def timed_run(argv, core, log):
    """The child's CPU seconds (user + system, all its threads), pinned to core."""
    with open(log, "w") as err:
        child = subprocess.Popen(["taskset", "-c", str(core)] + argv, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        with open(log) as err:
            sys.exit(f"peer_ratios: {' '.join(argv)} failed ({child.returncode}):\n{err.read()}")
    return usage.ru_utime + usage.ru_stime


def wav_frames_and_rms(path):
    frames = int(subprocess.run(["soxi", "-s", path], capture_output=True, text=True, check=True).stdout)
    stat = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True).stderr
    rms = float(re.search(r"RMS\s+amplitude:\s+(\S+)", stat).group(1))
    return frames, rms


def check_output(engine, path, frames):
    """The same job rendered: the length (Pd's writer starts and stops between
    its blocks, so within one block) and the mix's level of 64 held sines."""
    got, rms = wav_frames_and_rms(path)
    if abs(got - frames) > jobs.BLOCK:
        sys.exit(f"peer_ratios: {engine.name} wrote {got} frames, not {frames}")
    if abs(rms / jobs.EXPECTED_RMS - 1) > 0.01:
        sys.exit(f"peer_ratios: {engine.name} renders at RMS {rms:.6f}, not {jobs.EXPECTED_RMS:.6f}")


def spread(values):
    return f"{statistics.median(values):7.3f}  [{min(values):.3f}-{max(values):.3f}]"


def ratio_row(name, ours, peer):
    """Per-round ratios, median [range], and the ratio of the two fastest
    rounds: other work on the machine only ever adds time."""
    cells = []
    for a, b in ((ours.steady, peer.steady), (ours.whole, peer.whole)):
        cells.append(spread([x / y for x, y in zip(a, b)]))
    fastest = min(ours.steady) / min(peer.steady)
    return f"{name:36} {cells[0]:>24} {fastest:9.3f} {cells[1]:>24}"


def report(found, options, long_frames, short_frames, load_before):
    steady_frames = long_frames - short_frames
    print(f"\n{options.rounds} rounds, core {options.core}, {long_frames} and {short_frames} frames "
          f"({long_frames / jobs.RATE:.3f} s and {short_frames / jobs.RATE:.3f} s of audio)")
    print("load average (1, 5, 15 min): before %.2f %.2f %.2f, after %.2f %.2f %.2f"
          % (load_before + os.getloadavg()))
    print("\nCPU time, median [min-max] over the rounds:")
    print(f"{'engine':26} {'steady ns/voice-frame':>30} {'whole run s':>26}")
    for e in found:
        per_voice_frame = [s * 1e9 / (steady_frames * jobs.VOICES) for s in e.steady]
        print(f"{e.name:26} {spread(per_voice_frame):>30} {spread(e.whole):>26}")
    ours = [e for e in found if e.name.startswith("ours ")]
    peers = [e for e in found if not e.name.startswith("ours ")]
    print("\nOur time over the peer's, per round, median [min-max], and of the fastest rounds:")
    print(f"{'':36} {'steady state':>24} {'fastest':>9} {'whole run':>24}")
    for o in ours:
        for p in peers:
            print(ratio_row(f"{o.name} / {p.name}", o, p))
    for i, a in enumerate(ours):
        for b in ours[i + 1:]:
            print(ratio_row(f"{b.name} / {a.name}", b, a))


def build_label(text):
    label, sep, build = text.partition("=")
    if not sep or not label or not build:
        raise argparse.ArgumentTypeError(f"--ours needs LABEL=BUILD_DIR, not '{text}'")
    return label, os.path.abspath(build)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ours", type=build_label, action="append", required=True,
                        help="LABEL=BUILD_DIR of a build with tools/render/render (repeatable)")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--blocks", type=int, default=2812, help="long render, 1024-frame blocks (~60 s)")
    parser.add_argument("--short-blocks", type=int, default=94, help="short render, 1024-frame blocks (~2 s)")
    parser.add_argument("--core", type=int, default=3, help="the core every render is pinned to")
    parser.add_argument("--seed", type=int, default=1, help="seed of the order within each round")
    options = parser.parse_args()
    if options.rounds < 1 or not 0 < options.short_blocks < options.blocks:
        parser.error("needs at least one round and 0 < --short-blocks < --blocks")
    for tool, package in PEER_PACKAGES.items():
        if shutil.which(tool) is None:
            sys.exit(f"peer_ratios: {tool} not found; apt-get install {package}")

    long_frames, short_frames = options.blocks * jobs.BLOCK, options.short_blocks * jobs.BLOCK
    load_before = os.getloadavg()
    order = random.Random(options.seed)
    with tempfile.TemporaryDirectory(prefix="peer_ratios.") as workdir:
        found = engines(options, workdir)
        runs = [(e, frames, os.path.join(workdir, f"out-{i}-{frames}.wav"))
                for i, e in enumerate(found) for frames in (long_frames, short_frames)]
        log = os.path.join(workdir, "stderr.txt")
        # Round 0 warms the caches and proves every engine renders the job.
        for rnd in range(options.rounds + 1):
            order.shuffle(runs)
            cpu = {}
            for e, frames, out in runs:
                cpu[e, frames] = timed_run(e.command_for(frames, out), options.core, log)
            if rnd == 0:
                for e, frames, out in runs:
                    # A voice's level rises over its first moments: the
                    # long render's mix is the one at the held level.
                    if frames == long_frames:
                        check_output(e, out, frames)
                continue
            for e in found:
                e.whole.append(cpu[e, long_frames])
                e.steady.append(cpu[e, long_frames] - cpu[e, short_frames])
            print(f"round {rnd}/{options.rounds} done at {time.strftime('%H:%M:%S')}", file=sys.stderr)
        report(found, options, long_frames, short_frames, load_before)


if __name__ == "__main__":
    main()

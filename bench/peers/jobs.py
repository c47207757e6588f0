"""The one render job, written out for each engine.

64 held sines, each at its own constant frequency (MIDI notes 36..99, equal
temperament at A = 440 Hz) and the same constant level, 48 kHz, stereo,
1024-frame blocks, written as 32-bit float WAV.
"""
import struct

RATE = 48000
BLOCK = 1024
CHANNELS = 2
NOTES = range(36, 100)
VOICES = len(NOTES)
# The render host gives each voice this level, so that all of them together
# stay at or below half of full scale; the peers get the same.
LEVEL = 0.5 / VOICES
# Sines of distinct frequencies add in power: the mix's expected RMS.
EXPECTED_RMS = LEVEL * (VOICES / 2) ** 0.5


def frequency(note):
    return 440.0 * 2.0 ** ((note - 69) / 12)


def write_held_notes_midi(path):
    """A format-0 Standard MIDI File: every note on at time 0, none released."""
    events = b"".join(b"\x00\x90" + bytes([note, 100]) for note in NOTES)
    events += b"\x00\xff\x2f\x00"  # end of track
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96)
    with open(path, "wb") as f:
        f.write(header + b"MTrk" + struct.pack(">I", len(events)) + events)


def ours_command(render, plugin, midi, frames, out):
    return [render, "--midi", midi, "--voices", str(VOICES), "--block", str(BLOCK),
            "--channels", str(CHANNELS), "--rate", str(RATE), "--seconds", repr(frames / RATE),
            "--out", out, "--plugin", plugin]


def write_pd_patch(path, frames, out, block=None):
    """Each sine an osc~ times its level, all summed into both inlets of
    writesf~; a delay of the render's length stops the file and quits.
    With block, the sines and the writer run in a subpatch of that block
    size (block~); without, at Pd's own 64 frames."""
    control = ["#X obj 10 10 loadbang;",
               f"#X msg 10 40 \\; pd dsp 1 \\; rec open -bytes 4 {out} \\; rec start;",
               f"#X obj 10 70 delay {frames * 1000 / RATE!r};",
               "#X msg 10 100 \\; rec stop \\; pd quit;"]
    control_links = ["#X connect 0 0 1 0;", "#X connect 0 0 2 0;", "#X connect 2 0 3 0;"]
    # Objects are numbered per canvas: in a subpatch from 0, at the top
    # level after the control objects.
    first = 0 if block else len(control)
    sines = [f"#X obj 10 10 block~ {block};"] if block else []
    sines += ["#X obj 10 130 r rec;", "#X obj 10 160 writesf~ 2;"]
    writer = first + len(sines) - 1
    links = [f"#X connect {writer - 1} 0 {writer} 0;"]
    for row, note in enumerate(NOTES):
        osc = first + len(sines)
        sines.append(f"#X obj 100 {200 + 20 * row} osc~ {frequency(note)!r};")
        sines.append(f"#X obj 300 {200 + 20 * row} *~ {LEVEL!r};")
        links += [f"#X connect {osc} 0 {osc + 1} 0;",
                  f"#X connect {osc + 1} 0 {writer} 0;", f"#X connect {osc + 1} 0 {writer} 1;"]
    lines = ["#N canvas 0 0 600 400 12;"] + control
    if block:
        lines += ["#N canvas 0 0 600 400 sines 0;"] + sines + links + ["#X restore 10 130 pd sines;"]
        lines += control_links
    else:
        lines += sines + control_links + links
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def pd_command(patch):
    return ["pd", "-nogui", "-batch", "-nosound", "-nomidi", "-noprefs", "-nrt", "-stderr",
            "-r", str(RATE), patch]


def write_csound_job(path, frames):
    """One instrument instance per sine: oscili over a 65536-point sine table
    (the size of the plug-in's), both outputs; ksmps is the 1024-frame block."""
    seconds = repr(frames / RATE)
    notes = "\n".join(f"i1 0 {seconds} {frequency(note)!r} {LEVEL!r}" for note in NOTES)
    with open(path, "w") as f:
        f.write(f"""<CsoundSynthesizer>
<CsInstruments>
sr = {RATE}
ksmps = {BLOCK}
nchnls = {CHANNELS}
0dbfs = 1
instr 1
  a1 oscili p5, p4, 1
  outs a1, a1
endin
</CsInstruments>
<CsScore>
f1 0 65536 10 1
{notes}
</CsScore>
</CsoundSynthesizer>
""")


def csound_command(job, out):
    return ["csound", "-d", "-m0", "-W", "-f", "-o", out, job]

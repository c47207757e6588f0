#!/usr/bin/env python3
"""Checks that every file of the library includes only its own layer and the
layers below it, in the order docs/architecture.md describes.
Usage: check_layers.py ROOT; prints each include that reaches up, and fails
if there is one."""
import pathlib
import re
import sys

# From the bottom up: (layer, the files it holds). The first match names a
# file's layer; dsp/'s proxy processor sits above json/, whose decoder it uses.
LAYERS = [
    ("the public header", ["include/*"]),
    ("platform", ["platform/*"]),
    ("processor interfaces", ["dsp/decorator_dsp.*", "dsp/dsp.*", "dsp/ui.*", "dsp/meta.*", "dsp/midi.*",
                              "dsp/frame_runs.*", "dsp/render_path.*"]),
    ("oscillator", ["generated/*"]),
    ("controls and JSON", ["ui/*", "json/*"]),
    ("proxy processor", ["dsp/proxy_dsp.*"]),
    ("instrument", ["poly/*"]),
    ("parameter table", ["params/*"]),
    ("context and exports", ["host/*", "host/*/*"]),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative):
    for rank, (_, patterns) in enumerate(LAYERS):
        if any(relative.match(pattern) and len(relative.parts) == len(pathlib.PurePath(pattern).parts)
               for pattern in patterns):
            return rank
    return None


def main(root):
    root = pathlib.Path(root)
    upward = []
    checked = 0
    for path in sorted(root.glob("*/**/*")):
        if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
            continue
        relative = path.relative_to(root)
        rank = layer_of(relative)
        if rank is None:
            continue
        checked += 1
        for name in INCLUDE.findall(path.read_text(errors="replace")):
            # Includes name a path from the root, the public header's folder, or the file's own folder.
            candidates = [root / name, root / "include" / name, path.parent / name]
            target = next((c for c in candidates if c.is_file()), None)
            if target is None:
                continue
            target_rank = layer_of(target.relative_to(root))
            if target_rank is not None and target_rank > rank:
                upward.append(f"{relative} ({LAYERS[rank][0]}) includes {name} ({LAYERS[target_rank][0]})")
    for line in upward:
        print(line)
    print(f"{checked} files checked, {len(upward)} includes reach a layer above their own")
    return 1 if upward or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))

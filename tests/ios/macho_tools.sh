# LLVM's Mach-O tools and the reading of a text stub (.tbd), for the iOS
# checks of this folder; sourced, not run.
tool() { command -v "$1" || command -v "$1-14" || { echo "$1 not found (Debian package llvm)" >&2 && exit 1; }; }
ar=$(tool llvm-ar) nm=$(tool llvm-nm) objdump=$(tool llvm-objdump)
clang=$(tool clang)
ld64=$(command -v ld64.lld || command -v ld64.lld-14 || echo /usr/lib/llvm-14/bin/ld64.lld)

# Every symbol a stub exports, one per line (its symbols:, weak-symbols: and
# thread-local-symbols: lists, quoted or not).
tbd_symbols() {
    python3 - "$1" <<'PY'
import sys, yaml
# A stub is one tagged YAML document (--- !tapi-tbd).
yaml.SafeLoader.add_multi_constructor("!", lambda loader, tag, node: loader.construct_mapping(node, deep=True))
for document in yaml.safe_load_all(open(sys.argv[1])):
    for block in document.get("exports", []) + document.get("reexports", []):
        for key in ("symbols", "weak-symbols", "thread-local-symbols"):
            for name in block.get(key, []):
                print(name)
PY
}

# The Darwin libSystem stub of the Zig package, retargeted from macOS to iOS
# (the same C library functions; ld64.lld takes a stub only for its target's
# platform): retarget_libsystem ZIG_TBD OUTPUT.
retarget_libsystem() {
    sed 's/arm64-macos/arm64-ios/g' "$1" > "$2"
}

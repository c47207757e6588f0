#!/usr/bin/env bash
# Builds the Unity package tarball and checks what Unity needs from it: each
# platform's plug-in as its build made it, the manifest, and every .meta of the
# package.
# Usage: check_package.sh BUILD_DIR TARBALL PACKAGE_SOURCE PACKAGE_PATH=BUILT_FILE...
set -euo pipefail
build=$1 tarball=$2 source=$3
shift 3
binaries=("$@")

if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: skipping the package tarball check"
    exit 77
fi

cmake --build "$build" --target unity_package
listing=$(tar tzf "$tarball" | sort)
echo "$tarball:"
echo "$listing"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the package must carry besides its scripts, one file a line.
expected_files=(
    package/package.json
    package/README.md
    package/CHANGELOG.md
    package/LICENSE.md
    package/Documentation~/index.md
    package/Samples~/KeyboardPhrase/KeyboardPhrase.cs
    package/Samples~/ScriptedParameters/ScriptedParameters.cs
    package/Samples~/MidiTune/MidiTune.cs
    package/Samples~/MidiTune/MidiTune.abc
    package/Samples~/MidiTune/Resources/ZelvoKavrelMidiTune.bytes
    package/Samples~/MixerPhrase/MixerPhrase.cs
)
for file in "${expected_files[@]}"; do
    grep -qxF "$file" <<<"$listing" || fail "no $file"
done

tool() { command -v "$1" || command -v "$1-14" || fail "$1 not found (Debian package llvm)"; }
objdump=$(tool llvm-objdump) nm=$(tool llvm-nm)
# Shipped stripped: no debug sections, no ELF symbol table beyond the dynamic
# one, no Mach-O debug map; the debug information stays beside the build
# (the iOS archive's in its copy lib<name>.debug.a).
stripped() {
    local binary=$1 built=$2 sections
    sections=$("$objdump" -h "$binary" | awk '{print $2}')
    grep -qi 'debug_' <<<"$sections" && fail "$binary carries debug sections"
    grep -qx '\.symtab' <<<"$sections" && fail "$binary carries a symbol table"
    if [[ "$binary" == *.dylib || "$binary" == *.a ]] && "$nm" -a "$binary" 2>/dev/null | awk '$2 == "-"' | grep -q .; then
        fail "$binary carries a debug map"
    fi
    [[ -e "$built.debug" || -e "$built.dSYM" || ( "$built" == *.a && -e "${built%.a}.debug.a" ) ]] ||
        fail "no debug information beside $built"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$tarball" -C "$work"
for pair in "${binaries[@]}"; do
    packed=package/${pair%%=*} built=${pair#*=}
    grep -qxF "$packed" <<<"$listing" || fail "no $packed"
    cmp -s "$work/$packed" "$built" || fail "$packed is not $built as its build made it"
    cmp -s "$work/$packed.meta" "$source/${pair%%=*}.meta" || fail "$packed.meta is not the package's own"
    stripped "$work/$packed" "$built"
done

expected_metas=$(cd "$source" && find . -name '*.meta' | sed 's|^\./|package/|' | sort)
packed_metas=$(grep '\.meta$' <<<"$listing" || true)
[[ "$expected_metas" == "$packed_metas" ]] || fail "the .meta files differ: $(diff <(echo "$expected_metas") <(echo "$packed_metas"))"

# Every packed file has its .meta (folders appear in the tarball only through
# their files), except inside folders ending in "~", which Unity does not
# import: those carry no .meta at all.
while read -r entry; do
    if [[ "$entry" == *'~/'* ]]; then
        [[ "$entry" == *.meta ]] && fail "$entry: Unity ignores folders ending in ~, so they need no .meta"
        continue
    fi
    [[ "$entry" == *.meta ]] && continue
    grep -qxF "$entry.meta" <<<"$listing" || fail "$entry has no .meta"
done <<<"$listing"

# The manifest as the Package Manager reads it: the fields it shows, and
# every sample and document it points to present in the package.
node "$(dirname "${BASH_SOURCE[0]}")/check_manifest.js" "$work/package" || fail "package.json is incomplete"

echo "the tarball carries ${#binaries[@]} plug-in binaries and $(wc -l <<<"$packed_metas") .meta files"

#!/usr/bin/env bash
# What an iOS player build (UNITY_IOS, not the editor) imports the plug-in
# from, read back from the compiled binding's P/Invoke table. The package
# carries the iOS static library (Runtime/Plugins/iOS/*.a, a .meta enabled
# for iOS), which Xcode links into the app: every import of an iOS player
# must be "__Internal", which IL2CPP turns into direct calls the link
# resolves. Every other build, the editor on an iOS target included, loads
# "ZelvoPlugin_kavrel" and "AudioPluginZelvoKavrel" by name.
# Usage: check_ios_import.sh MCS MONODIS WORK_DIR PACKAGE_DIR RUNTIME_SOURCE...
set -euo pipefail
mcs=$1 monodis=$2 work=$3 package=$4
shift 4
mkdir -p "$work"

imports() {
    "$mcs" -nologo -target:library -langversion:6 "$@" -out:"$work/binding.dll" "${sources[@]}" > /dev/null
    "$monodis" "$work/binding.dll" | grep -o 'pinvokeimpl ("[^"]*"' | sed 's/.*("//; s/"$//' | sort | uniq -c
}
sources=("$@")
ios=$(imports -define:UNITY_IOS)
ios_editor=$(imports -define:UNITY_IOS -define:UNITY_EDITOR)
other=$(imports)
# The binaries themselves are added when the package is packed: their
# committed .meta files say what it carries, and for which platform.
ios_libraries=$(cd "$package" && find . -path '*~*' -prune -o -name '*.a.meta' -print |
                while read -r meta; do
                    awk '/iPhone: iOS/ {ios = 1} ios && /enabled:/ {print $2; exit}' "$meta" | grep -qx 1 && echo "${meta%.meta}"
                done || true)
echo "iOS player: $ios"
echo "iOS editor: $ios_editor"
echo "elsewhere: $other"
echo "iOS libraries in the package: ${ios_libraries:-none}"
total() { awk '{sum += $1} END {print sum + 0}' <<<"$1"; }
# Elsewhere the plug-in and, for the Audio Mixer effect, its mixer library, by name.
[[ $(awk '{print $2}' <<<"$other" | xargs) == "AudioPluginZelvoKavrel ZelvoPlugin_kavrel" && $(total "$other") -gt 0 ]] || { echo "FAIL: other builds import from more than ZelvoPlugin_kavrel and AudioPluginZelvoKavrel" >&2; exit 1; }
[[ "$ios_editor" == "$other" ]] || { echo "FAIL: the editor on an iOS target does not load the libraries by name" >&2; exit 1; }
[[ -n "$ios_libraries" ]] || { echo "FAIL: the package carries no iOS static library enabled for iOS" >&2; exit 1; }
[[ "$ios" =~ ^\ *[0-9]+\ __Internal$ ]] || { echo "FAIL: the iOS player does not import everything from __Internal" >&2; exit 1; }
[[ $(total "$ios") == $(total "$other") ]] || { echo "FAIL: the import counts differ" >&2; exit 1; }

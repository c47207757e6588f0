#!/usr/bin/env bash
# What an iOS player build (UNITY_IOS, not the editor) imports the plug-in
# from, read back from the compiled binding's P/Invoke table. IL2CPP turns
# "__Internal" into direct calls that Xcode must resolve when it links the
# player, so the binding may name it only while the package carries an iOS
# static library (a .a file); without one it imports "ZelvoPlugin_kavrel" as
# every other platform does, which the player looks up when it runs, and the
# component reports the missing plug-in.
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
ios_libraries=$(cd "$package" && find . -path '*~*' -prune -o -name '*.a' -print)
echo "iOS player: $ios"
echo "iOS editor: $ios_editor"
echo "elsewhere: $other"
echo "iOS libraries in the package: ${ios_libraries:-none}"
# The plug-in and, for the Audio Mixer effect, its mixer library.
count=$(awk '{n += $1} END {print n + 0}' <<<"$other")
[[ $(awk '{print $2}' <<<"$other" | xargs) == "AudioPluginZelvoKavrel ZelvoPlugin_kavrel" && $count -gt 0 ]] || { echo "FAIL: other builds import from more than ZelvoPlugin_kavrel and AudioPluginZelvoKavrel" >&2; exit 1; }
[[ "$ios_editor" == "$other" ]] || { echo "FAIL: the editor on an iOS target does not load the library" >&2; exit 1; }
if [[ -n "$ios_libraries" ]]; then
    [[ "$ios" =~ ^\ *[0-9]+\ __Internal$ ]] || { echo "FAIL: the package carries an iOS library but the iOS player does not import from __Internal" >&2; exit 1; }
else
    [[ "$ios" == "$other" ]] || { echo "FAIL: the iOS player imports from __Internal, but the package carries no iOS library to link" >&2; exit 1; }
fi
[[ $(awk '{n += $1} END {print n + 0}' <<<"$ios") == "$count" ]] || { echo "FAIL: the import counts differ" >&2; exit 1; }

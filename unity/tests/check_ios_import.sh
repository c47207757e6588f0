#!/usr/bin/env bash
# The binding as an iOS player compiles it (UNITY_IOS, not the editor) imports
# every entry point from "__Internal", the plug-in linked into the player, and
# as every other platform compiles it from "ZelvoPlugin_kavrel"; read back from
# the compiled assemblies' P/Invoke table.
# Usage: check_ios_import.sh MCS MONODIS WORK_DIR RUNTIME_SOURCE...
set -euo pipefail
mcs=$1 monodis=$2 work=$3
shift 3
mkdir -p "$work"

imports() {
    "$mcs" -nologo -target:library -langversion:6 "$@" -out:"$work/binding.dll" "${sources[@]}" > /dev/null
    "$monodis" "$work/binding.dll" | grep -o 'pinvokeimpl ("[^"]*"' | sed 's/.*("//; s/"$//' | sort | uniq -c
}
sources=("$@")
ios=$(imports -define:UNITY_IOS)
ios_editor=$(imports -define:UNITY_IOS -define:UNITY_EDITOR)
other=$(imports)
echo "iOS player: $ios"
echo "iOS editor: $ios_editor"
echo "elsewhere: $other"
count=$(awk '{print $1}' <<<"$other")
[[ "$ios" =~ ^\ *[0-9]+\ __Internal$ ]] || { echo "FAIL: the iOS player build imports from more than __Internal" >&2; exit 1; }
[[ "$other" =~ ^\ *[0-9]+\ ZelvoPlugin_kavrel$ ]] || { echo "FAIL: other builds import from more than ZelvoPlugin_kavrel" >&2; exit 1; }
[[ "$ios_editor" == "$other" ]] || { echo "FAIL: the editor on an iOS target does not load the library" >&2; exit 1; }
[[ $(awk '{print $1}' <<<"$ios") == "$count" && $count -gt 0 ]] || { echo "FAIL: the import counts differ" >&2; exit 1; }

#!/usr/bin/env bash
# Builds tests/windows/faulty_dll.c with mingw-w64 beside a .def file that
# lists one of its two exports, runs check_dll.sh on it and prints the check's
# exit status after what it printed; the test expects each fault found.
# Usage: check_dll_on_faulty_dll.sh MINGW_GCC
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/exports"
printf 'EXPORTS\n    Zelvo_keyOn\n' > "$work/exports/exports.def"
"$1" -g -shared -o "$work/faulty.dll" "$here/faulty_dll.c" -lws2_32 || exit 2
bash "$here/check_dll.sh" "$work/faulty.dll" coff-x86-64 2>&1
echo "exit status $?"

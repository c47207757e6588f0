#!/usr/bin/env bash
# Packs the package, adds a file without its .meta to a copy of the tarball,
# and runs check_package.sh on that copy; prints the check's exit status after
# what it printed, for the test to expect the file found.
# Usage: check_package_on_faulty_tarball.sh BUILD_DIR TARBALL PACKAGE_SOURCE PACKAGE_PATH=BUILT_FILE...
set -uo pipefail
build=$1 tarball=$2
command -v npm > /dev/null || { echo "npm not found: skipping"; exit 77; }
shift 2
cmake --build "$build" --target unity_package > /dev/null || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$tarball" -C "$work" || exit 2
echo "// Unity would import this without a GUID of its own." > "$work/package/Runtime/Unlisted.cs"
(cd "$work" && find package -type f | sort | tar czf faulty.tgz -T -) || exit 2
bash "$(dirname "${BASH_SOURCE[0]}")/check_package.sh" "$build" "$work/faulty.tgz" "$@" 2>&1
echo "exit status $?"

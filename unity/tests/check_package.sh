#!/usr/bin/env bash
# Builds the Unity package tarball and checks what Unity needs from it: the
# plug-in built in this run, the manifest, and every .meta of the package.
# Usage: check_package.sh BUILD_DIR TARBALL PACKAGE_SOURCE PLUGIN
set -euo pipefail
build=$1 tarball=$2 source=$3 plugin=$4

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

grep -qx 'package/package.json' <<<"$listing" || fail "no package.json"
grep -qx 'package/Runtime/Plugins/x86_64/libZelvoPlugin_kavrel.so' <<<"$listing" || fail "no plug-in"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$tarball" -C "$work" package/Runtime/Plugins/x86_64/libZelvoPlugin_kavrel.so
cmp -s "$work/package/Runtime/Plugins/x86_64/libZelvoPlugin_kavrel.so" "$plugin" ||
    fail "the packed plug-in is not the one built in this run"

expected_metas=$(cd "$source" && find . -name '*.meta' | sed 's|^\./|package/|' | sort)
packed_metas=$(grep '\.meta$' <<<"$listing" || true)
[[ "$expected_metas" == "$packed_metas" ]] || fail "the .meta files differ: $(diff <(echo "$expected_metas") <(echo "$packed_metas"))"

# Every packed file has its .meta (folders appear in the tarball only through their files).
while read -r entry; do
    [[ "$entry" == *.meta ]] && continue
    grep -qx "$entry.meta" <<<"$listing" || fail "$entry has no .meta"
done <<<"$listing"

echo "the tarball carries the plug-in and $(wc -l <<<"$packed_metas") .meta files"

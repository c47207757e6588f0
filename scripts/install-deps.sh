#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks: with --demo only those
# of scripts/packages-demo.txt, otherwise those and scripts/packages.txt, and
# then the other set-up steps of scripts/install.d. As root it runs apt-get;
# otherwise it prints the command to run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=("$here/packages-demo.txt")
[[ "${1:-}" == --demo ]] || lists+=("$here/packages.txt")

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done < <(cat "${lists[@]}")

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi
[[ "${1:-}" == --demo ]] && exit 0

# Set-up steps of the test stages (locales, the macOS compiler, ...).
for step in "$here"/install.d/*.sh; do
    [[ -e "$step" ]] || continue
    bash "$step"
done

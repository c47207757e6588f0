# Sourced by the stages that run Windows programs: points wine at a prefix of
# its own inside the given build directory, made on first use without any
# dialog (no Mono or Gecko prompts), and silences wine's own diagnostics. The
# prefix's wine server is shut down when the sourcing script exits.
# Usage: source scripts/wine-prefix.sh <build directory>
source "$(dirname "${BASH_SOURCE[0]}")/stage-helpers.sh"
export WINEPREFIX="$1/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64
if [[ ! -e "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    stage_timeout 600 "making the wine prefix" bash -c 'wineboot --init > /dev/null 2>&1' || true
    stage_timeout 600 "making the wine prefix" bash -c 'wineserver --wait 2> /dev/null' || true
    if [[ ! -e "$WINEPREFIX/system.reg" ]]; then
        echo "wine could not make its prefix in $WINEPREFIX" >&2
        exit 1
    fi
fi
trap 'wineserver --kill 2> /dev/null || true' EXIT

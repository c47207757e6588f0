#!/usr/bin/env bash
# The Linux plug-ins the Unity package carries, on Debian 11 (glibc 2.31, a
# libstdc++ without GLIBCXX_3.4.29): the C-boundary tests (tests/abi) are
# built there with its g++ 10 and drive each plug-in through its C functions
# with that system's libc and libm. x86_64 runs in a chroot; arm64 is built
# with Debian 11's cross compiler and runs under qemu's user-mode emulation
# pointed at Debian 11's arm64 libraries (no binfmt setting is read or
# changed). Needs root (debootstrap and chroot).
#
# The Debian 11 root is made once by debootstrap and kept between runs in
# ZELVO_DEBIAN11_ROOT (default: ${XDG_CACHE_HOME:-$HOME/.cache}/zelvo/debian11),
# outside the clone, so a fresh clone reuses it; one that is missing, partly
# made or made for another package list is made afresh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
jobs=$(nproc)
((jobs <= 4)) || jobs=4
chroot_dir=${ZELVO_DEBIAN11_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvo/debian11}
mirrors=(${ZELVO_DEBIAN_MIRROR:-http://deb.debian.org/debian http://archive.debian.org/debian})
packages=g++,libc6-dev,locales,binutils,libgtest-dev,libgmock-dev,g++-aarch64-linux-gnu,libc6-dev-arm64-cross
stamp=$chroot_dir/etc/zelvo-root
source scripts/stage-helpers.sh
# Every command in the root is bounded: a build or test stuck there ends the stage.
in_root() {
    stage_timeout 1200 "Debian 11 stage, $1 in the root" \
        chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

# The same, with pseudo-terminals for the terminal tests: a devpts instance of
# the run's own, mounted in a private mount namespace, so nothing stays
# mounted in the shared root and concurrent runs never see each other's.
in_root_with_terminals() {
    stage_timeout 1200 "Debian 11 stage, $1 in the root" \
        unshare --mount --propagation private sh -c 'root=$0
            mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" &&
            mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx" &&
            exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 "$@"' \
        "$chroot_dir" "$@"
}

((EUID == 0)) || { echo "the Debian 11 stage needs root, for debootstrap and chroot" >&2; exit 1; }

# The plug-ins exactly as the package carries them (the package check holds
# each packed file to its build's).
cmake --preset default > /dev/null
cmake --build build -j "$jobs" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel > /dev/null
cmake --preset linux-arm64 > /dev/null
cmake --build build-linux-arm64 -j "$jobs" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel > /dev/null

# Runs on one machine share the root: it is made or mended under an exclusive
# lock and used under a shared one, each run in a work folder of its own.
mkdir -p "$(dirname "$chroot_dir")"
exec 9> "$chroot_dir.lock"
# A run holding the root for half an hour is stuck: give up rather than wait.
flock -x -w 1800 9 || { echo "the Debian 11 root stays locked by another run" >&2; exit 1; }

root_ready() {
    [[ -f "$stamp" && "$(cat "$stamp")" == "bullseye $packages" ]] &&
        in_root ldd --version 2>/dev/null | awk 'NR == 1 && / 2\.31$/ { ok = 1 } END { exit !ok }'
}
if ! root_ready; then
    echo "making the Debian 11 root in $chroot_dir (debootstrap)"
    rm -rf "$chroot_dir.new"
    made=0
    for mirror in "${mirrors[@]}"; do
        if stage_timeout 1800 "Debian 11 stage, debootstrap from $mirror" \
            debootstrap --variant=minbase --include="$packages" bullseye "$chroot_dir.new" "$mirror" \
            > "$chroot_dir.log" 2>&1; then
            made=1
            break
        fi
        echo "debootstrap from $mirror failed (log: $chroot_dir.log)" >&2
        rm -rf "$chroot_dir.new"
    done
    ((made)) || exit 1
    echo "bullseye $packages" > "$chroot_dir.new/etc/zelvo-root"
    rm -rf "$chroot_dir"
    mv "$chroot_dir.new" "$chroot_dir"
    root_ready || { echo "the Debian 11 root in $chroot_dir does not work" >&2; exit 1; }
fi
echo "Debian 11 root: $chroot_dir ($(in_root ldd --version | head -n 1))"

# GoogleTest for arm64, built once with the cross compiler and kept in the root.
gtest_arm64=/opt/zelvo/gtest-arm64
if [[ ! -f "$chroot_dir$gtest_arm64/libgmock.a" ]]; then
    in_root sh -c "mkdir -p $gtest_arm64 && cd $gtest_arm64 &&
        for part in googletest/src/gtest-all googlemock/src/gmock-all googletest/src/gtest_main; do
            aarch64-linux-gnu-g++ -std=c++17 -O1 -I/usr/src/googletest/googletest -I/usr/src/googletest/googlemock \
                -I/usr/src/googletest/googletest/include -I/usr/src/googletest/googlemock/include \
                -c /usr/src/googletest/\$part.cc -o \$(basename \$part).o & done; wait &&
        aarch64-linux-gnu-ar rcs libgtest_main.a gtest_main.o && aarch64-linux-gnu-ar rcs libgtest.a gtest-all.o &&
        aarch64-linux-gnu-ar rcs libgmock.a gmock-all.o"
fi

flock -s 9

# The tests' sources, and each plug-in and mixer library with the fixture
# library beside them.
work=/opt/zelvo/work.$$
trap 'rm -rf "$chroot_dir$work"' EXIT
rm -rf "$chroot_dir$work"
mkdir -p "$chroot_dir$work/x86_64" "$chroot_dir$work/arm64" "$chroot_dir$work/host"
cp -r tests tools include generated "$chroot_dir$work/"
cp -r host/mixer "$chroot_dir$work/host/"
cp build/libZelvoPlugin_kavrel.so build/libAudioPluginZelvoKavrel.so "$chroot_dir$work/x86_64/"
cp build-linux-arm64/libZelvoPlugin_kavrel.so build-linux-arm64/libAudioPluginZelvoKavrel.so "$chroot_dir$work/arm64/"

# Builds test_abi for one CPU with Debian 11's compiler, the paths of its files
# compiled in as the test will see them (SEEN_FROM: "" inside the root, the
# root's folder outside it): build CPU SEEN_FROM COMPILER [OPTIONS...]
build() {
    local cpu=$1 seen=$2$work compiler=$3
    local out=$work/$cpu plugins=$2$work/$cpu
    shift 3
    in_root sh -c "cd $work && $compiler -shared -fPIC -Iinclude tests/abi/fixtures/partial_plugin.cpp \
        -o $out/libzelvo_partial_plugin.so &&
        ls tests/abi/*.cpp tests/support/allocation_counter.cpp tools/plugin_loader/shared_library.cpp |
        xargs -P $jobs -I{} sh -c '$compiler -std=c++17 -O1 -ffp-contract=off -fno-fast-math -w \
            -I. -Itests -Itools/plugin_loader -Iinclude $* \
            -DZELVO_PLUGIN_PATH=\\\"$plugins/libZelvoPlugin_kavrel.so\\\" \
            -DZELVO_MIXER_PATH=\\\"$plugins/libAudioPluginZelvoKavrel.so\\\" \
            -DZELVO_PARTIAL_PLUGIN_PATH=\\\"$plugins/libzelvo_partial_plugin.so\\\" \
            -DZELVO_PUBLIC_HEADER=\\\"$seen/include/zelvo_plugin.h\\\" \
            -DZELVO_COUNT_AT_C_HEAP -DZELVO_PLUGIN_OWN_RUNTIME -c {} -o $out/\$(echo {} | tr / _).o' &&
        $compiler -rdynamic -o $out/test_abi $out/*.o $* -lgmock -lgtest_main -lgtest -pthread -ldl"
}

# Runs one CPU's test_abi and counts its results: run CPU COMMAND...
run() {
    local cpu=$1 log status=0
    shift
    log=$(mktemp)
    "$@" --gtest_brief=1 > "$log" 2>&1 || status=$?
    gtest_tally "debian11 $cpu test_abi" "$log" "$status"
    rm -f "$log"
}

build x86_64 "" g++
run x86_64 in_root_with_terminals "$work/x86_64/test_abi"

# The arm64 test runs outside the root (so do the nm and readelf it starts):
# it finds its files by their path on this machine.
build arm64 "$chroot_dir" aarch64-linux-gnu-g++ -L$gtest_arm64
# qemu's -L root is where the emulated program finds its loader and
# libraries: Debian 11's arm64 glibc, libm and libstdc++ of the cross tools.
arm64_libraries=$chroot_dir/usr/aarch64-linux-gnu
echo "arm64 C library: $(qemu-aarch64 -L "$arm64_libraries" "$arm64_libraries/lib/libc.so.6" | head -n 1)"
run arm64 stage_timeout 900 "Debian 11 stage, arm64 test_abi under qemu" \
    qemu-aarch64 -L "$arm64_libraries" "$chroot_dir$work/arm64/test_abi"

gtest_totals "Debian 11 (glibc 2.31)"

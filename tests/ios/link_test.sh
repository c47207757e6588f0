#!/usr/bin/env bash
# Links a small iOS arm64 program that calls every exported function (the C
# sources given) against the archive, Zig's libSystem stub retargeted to iOS
# and our C++ ABI runtime stub, with LLVM's ld64.lld, as an app's link would:
# once taking only the members it needs, once taking every member
# (-all_load, as Xcode projects that link with -ObjC or -all_load do). Both
# must link without an undefined symbol or a message, and the program must be
# an iOS one that needs only libSystem and the C++ runtime. Prints each
# command and its output. Nothing runs it: there is no iOS device here.
# Usage: link_test.sh ARCHIVE MINIMUM_IOS EXPORTS LIBSYSTEM_TBD CXX_ABI_TBD WORK_DIR SOURCE...
set -euo pipefail
archive=$1 minimum=$2 exports=$3 libsystem=$4 cxx_abi=$5 work=$6
shift 6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/macho_tools.sh"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

objects=()
for source in "$@"; do
    object=$work/$(basename "$source" .c).o
    "$clang" --target="arm64-apple-ios$minimum" -nostdlibinc -I"$here/../../include" -O1 -c "$source" -o "$object"
    objects+=("$object")
done
# The program must call every export, or the link would not show them all.
called=$("$nm" -u "${objects[@]}" | awk 'NF == 1 && !/:$/ {print $1}' | sort -u)
uncalled=$(comm -23 <(sort -u "$exports") <(echo "$called"))
[[ -z "$uncalled" ]] || fail "the link test calls no $(echo $uncalled)"

for mode in needed all_load; do
    program=$work/link_test_$mode
    load=()
    [[ $mode == all_load ]] && load=(-all_load)
    command=("$ld64" -arch arm64 -platform_version ios "$minimum" "$minimum" -o "$program"
             "${objects[@]}" "${load[@]}" "$archive" "$libsystem" "$cxx_abi")
    echo "\$ ${command[*]}"
    status=0
    output=$("${command[@]}" 2>&1) || status=$?
    echo "${output:-(no output)}; exit status $status"
    ((status == 0)) || { fail "the $mode link failed"; continue; }
    [[ -z "$output" ]] || fail "the $mode link printed messages"
    build=$("$objdump" --macho --private-headers "$program" | grep -A4 'cmd LC_BUILD_VERSION' | tr -s ' ' | tr '\n' ' ')
    libraries=$("$objdump" --macho --dylibs-used "$program" | tail -n +2 | awk '{print $1}' | tr '\n' ' ')
    echo "program: $build; libraries: $libraries"
    grep -q "platform ios " <<<"$build" && grep -q "minos $minimum " <<<"$build" ||
        fail "the $mode program is not an iOS $minimum one"
    [[ $libraries == "/usr/lib/libSystem.B.dylib /usr/lib/libc++.1.dylib " ]] ||
        fail "the $mode program needs more than libSystem and the C++ runtime: $libraries"
done

((failures == 0)) && echo "the iOS archive links into an iOS program against the stubs (linked here, never run)"
((failures == 0))

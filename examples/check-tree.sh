#!/bin/sh
# Checks the installed tree as distributed: without its separate debug files
# it stays small, so does a program linked against its archive, and a frame
# of the launcher still reads as a source line through its debug file.
set -e
tree=$(cd "$1" && pwd)
fail() {
    echo "$*"
    exit 1
}
kilobytes=$(du -sk --exclude=debug "$tree" | cut -f1)
[ "$kilobytes" -lt 25600 ] || fail "the tree holds $kilobytes KB besides its debug files"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/program.cpp" <<'PROGRAM'
#include "KXRuntime.h"
int main(int argc, char** argv) { return Quarnefold::KXRuntime::entryPoint(argc, argv, nullptr); }
PROGRAM
${CXX:-c++} -O2 -I"$tree/include" -o "$work/program" "$work/program.cpp" "$tree/lib/libquarnefold.a" -lm -ldl
bytes=$(wc -c <"$work/program")
[ "$bytes" -lt 15728640 ] || fail "a program linked against the archive takes $bytes bytes"

launcher=$tree/bin/quarnefold
debug=$tree/lib/debug/bin/quarnefold.debug
[ -f "$debug" ] || fail "no debug file $debug"
readelf --string-dump=.gnu_debuglink "$launcher" | grep -q 'quarnefold\.debug' ||
    fail "the launcher names no debug file"
! readelf -S "$launcher" | grep -q '\.debug_info' || fail "the launcher keeps its debug sections"
address=$(nm "$debug" | awk '$3 == "main" { print $1 }')
[ -n "$address" ] || fail "no symbol main in the debug file"
line=$(addr2line -e "$debug" "0x$address")
case "$line" in
*/src/main.cpp:[0-9]*) ;;
*) fail "main reads as '$line'" ;;
esac
echo "tree ${kilobytes} KB, program ${bytes} bytes, main at $line"

#!/bin/sh
# Runs one example in a scratch copy of its folder: its run.sh, with the
# installed tree's bin/ first on the PATH and QUARNEFOLD_HOME naming the tree,
# must print exactly the example's expected-output.txt.
set -e
example=$(cd "$1" && pwd)
tree=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$example"/. "$work"
cd "$work"
PATH="$tree/bin:$PATH" QUARNEFOLD_HOME="$tree" sh ./run.sh >actual-output.txt 2>&1 || {
    cat actual-output.txt
    echo "run.sh failed"
    exit 1
}
diff -u "$example/expected-output.txt" actual-output.txt

#!/bin/sh
# Installs the build into a scratch place, then moves the tree to where the
# examples use it: whatever still points into the scratch place is caught.
set -e
build=$1
tree=$2
rm -rf "$tree" "$tree.scratch"
cmake --install "$build" --prefix "$tree.scratch" >/dev/null
mv "$tree.scratch" "$tree"

#!/bin/sh
# Fails when the library's exported natives differ from those that javac -h declared.
set -eu
library=$1 headers=$2
declared=$(grep -ho 'Java_org_quarnefold_[A-Za-z0-9_]*' "$headers"/*.h | sort -u)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | grep '^Java_' | sort -u)
if [ "$declared" != "$exported" ]; then
  echo "exported natives differ from the Java declarations:" >&2
  printf '%s\n' "$declared" > "$library.declared"
  printf '%s\n' "$exported" > "$library.exported"
  diff "$library.declared" "$library.exported" >&2 || true
  exit 1
fi
echo "$(printf '%s\n' "$exported" | wc -l) natives exported"

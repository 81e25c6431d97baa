#!/usr/bin/env bash
# Checks formatting and the floor order: a folder of src/ includes only from
# the folders below it. With --fix, formats the sources in place.
set -uo pipefail
cd "$(dirname "$0")/.."

floors=(platform core commands parser runtime template bnf host modules cpp tools jni)
rank() { local i; for i in "${!floors[@]}"; do [ "${floors[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }

status=0
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'include/*.h' 'tests/*.cpp' 'tests/*.h' 'examples/*.cpp' 'examples/*.h' 'examples/*.c' 'fuzz/*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)

if [ "${1:-}" = "--fix" ]; then
  [ ${#files[@]} -gt 0 ] && clang-format -i "${files[@]}"
  exit 0
fi

if [ ${#files[@]} -gt 0 ]; then
  if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/qf-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/qf-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    status=1
  fi
  rm -f /tmp/qf-format.$$
fi

for f in "${files[@]}"; do
  case "$f" in
    src/*/*) floor=${f#src/}; floor=${floor%%/*} ;;
    include/*) floor=include ;;
    *) continue ;;
  esac
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    target=${inc%%/*}
    [ "$target" = "$inc" ] && continue          # same folder or public header
    if [ "$floor" = include ]; then
      echo "$f: a public header includes \"$inc\""; status=1; continue
    fi
    [ "$(rank "$target")" -lt 0 ] && continue
    if [ "$(rank "$target")" -gt "$(rank "$floor")" ]; then
      echo "$f: floor '$floor' includes from higher floor '$target' (\"$inc\")"; status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f")
done

[ $status -eq 0 ] && echo "lint: clean"
exit $status

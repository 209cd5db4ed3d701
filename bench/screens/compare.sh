#!/usr/bin/env bash
# bench/screens/compare.sh A B: every screenshot of set A against the same one of set B, byte for
# byte (PNG pictures by their pixels). Prints the ones that differ, each with the pixels that
# differ and the largest difference per channel; exits 1 if any does.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
a=$1 b=$2
bad=0 n=0
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
cc -O2 -o "$tool/pixeldiff" "$here/pixeldiff.c"
for f in "$a"/game/*.png; do
  g="$b/game/$(basename "$f")"
  n=$((n + 1))
  ae=$(compare -metric AE "$f" "$g" null: 2>&1) || true
  if [ "$ae" != "0" ]; then
    convert "$f" -depth 8 "rgba:$tool/a.rgba" && convert "$g" -depth 8 "rgba:$tool/b.rgba"
    echo "differs: game/$(basename "$f"): $("$tool/pixeldiff" "$tool/a.rgba" "$tool/b.rgba")"
    bad=1
  fi
done
for f in "$a"/render/*.rgba; do
  g="$b/render/$(basename "$f")"
  n=$((n + 1))
  cmp -s "$f" "$g" || { echo "differs: render/$(basename "$f"): $("$tool/pixeldiff" "$f" "$g")"; bad=1; }
done
[ "$(ls "$a/render" | wc -l)" = "$(ls "$b/render" | wc -l)" ] || { echo "render frame counts differ"; bad=1; }
echo "$n screenshots compared"
exit $bad

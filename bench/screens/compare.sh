#!/usr/bin/env bash
# bench/screens/compare.sh A B: every screenshot of set A against the same one of set B, byte for
# byte (PNG pictures by their pixels). Prints the ones that differ; exits 1 if any does.
set -uo pipefail
a=$1 b=$2
bad=0 n=0
for f in "$a"/game/*.png; do
  g="$b/game/$(basename "$f")"
  n=$((n + 1))
  ae=$(compare -metric AE "$f" "$g" null: 2>&1) || true
  if [ "$ae" != "0" ]; then echo "differs: game/$(basename "$f") ($ae pixels)"; bad=1; fi
done
for f in "$a"/render/*.rgba; do
  g="$b/render/$(basename "$f")"
  n=$((n + 1))
  cmp -s "$f" "$g" || { echo "differs: render/$(basename "$f")"; bad=1; }
done
[ "$(ls "$a/render" | wc -l)" = "$(ls "$b/render" | wc -l)" ] || { echo "render frame counts differ"; bad=1; }
echo "$n screenshots compared"
exit $bad

#!/usr/bin/env bash
# Screenshots of one build, for comparing two builds pixel for pixel:
#   bench/screens/take.sh BUILD_DIR OUT_DIR [RESOURCES_DIR]
# Writes OUT_DIR/game/*.png (headless scripted runs of the game: splash, menu, options, help,
# map choice, play with zombies falling, the shop) and OUT_DIR/render/NNNNN.rgba (every frame the
# render tests read back, in test order). Use the same RESOURCES_DIR for both builds so only the
# code differs. Compare two sets with bench/screens/compare.sh A B.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
res=${3:-$build/resources}
mkdir -p "$out/game" "$out/render"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null EGL_PLATFORM=surfaceless

script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat > "$script" <<'SCRIPT'
130 began 200 300
132 ended 200 300
160 began 160 244
162 ended 160 244
180 began 160 320
182 ended 160 320
200 began 160 460
202 ended 160 460
220 began 160 325
222 ended 160 325
240 began 290 240
242 ended 290 240
260 began 160 460
262 ended 160 460
280 began 160 82
282 ended 160 82
400 began 160 266
402 ended 160 266
# load a missile, fire it and steer it a little
700 began 160 455
702 moved 160 400
704 ended 160 300
720 tilt 0.3 0 -0.95
760 tilt 0 0 -1
# open the shop
2200 began 31 400
2202 ended 31 400
SCRIPT

for stop in splash:20 splash2:60 intro:125 menu:150 options:195 help:235 map:295 mapflip:330 \
            play:440 missile:740 zombies:1600 zombies2:2100 shop:2260; do
  name=${stop%%:*}
  frame=${stop##*:}
  data=$(mktemp -d)
  "$build/cragmoor" --headless --frames $((frame + 1)) --script "$script" --resources "$res" --data "$data" \
    --screenshot "$out/game/$name.png" > /dev/null 2>&1
  rm -rf "$data"
done

cc -shared -fPIC -O1 -o "$out/readpixels_dump.so" "$here/readpixels_dump.c" -ldl
TV_DUMP_DIR="$out/render" LD_PRELOAD="$out/readpixels_dump.so" "$build/tests/render_tests" \
  --gtest_brief=1 > "$out/render_tests.log" 2>&1 || echo "render tests failed: see $out/render_tests.log"
echo "$(ls "$out/game" | wc -l) game screens, $(ls "$out/render" | wc -l) render-test frames in $out"

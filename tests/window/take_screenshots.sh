#!/bin/sh
# Takes the pictures of the tester window in docs/ under a virtual X display (Xvfb): the program
# as it opens, the window with Arabic and with Chinese selected, the companion window that F2
# opens, and a refused mask marked in the mask field with its explanation in the tooltip.
# Needs xvfb-run and ImageMagick's import/convert. Usage, from the repository root after a
# build in BUILD (default build/default):
#   tests/window/take_screenshots.sh [BUILD]
set -eu
build=${1:-build/default}
tester=$build/src/window/maskfmt-tester
demo=$build/tests/window/tester_window_demo

shoot() {  # shoot OUT PROGRAM [ARGS...]: a picture of the screen, trimmed to the windows
  out=$1
  shift
  xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    import -window root "$0"
    kill "$pid"' "$out.full.png" "$@"
  convert "$out.full.png" -trim +repage "$out"
  rm -f "$out.full.png"
}

shoot docs/tester.png "$tester"
shoot docs/tester-ar.png "$demo" ar '$$$$ # ##0.00' 'EUR$1234.5'
shoot docs/tester-zh.png "$demo" zh '$$$$ # ##0.00' 'EUR$1234.5'
shoot docs/tester-companion.png "$demo" en '# ##0.00' 1234567.891 companion
shoot docs/tester-refused.png "$demo" en '# ##0.00.0' 1234.5 tooltip

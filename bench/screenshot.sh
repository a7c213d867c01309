#!/usr/bin/env bash
# bench/screenshot.sh VARNADESK FOLDER OUT.png: starts the organiser VARNADESK (an executable) on the database
# in FOLDER under a virtual X display and saves the screen as OUT.png (the README's picture is made so).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: bench/screenshot.sh VARNADESK FOLDER OUT.png" >&2; exit 2; }
program=$1; folder=$2; out=$3

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xwd >/dev/null || missing+=(x11-apps)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
    as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

cp "$program" "$folder/varnadesk"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$folder/varnadesk" >/dev/null 2>&1 &
app=$!
sleep 4
DISPLAY=$display xwd -root -silent | /usr/bin/convert xwd:- -crop 800x605+0+0 "png:$out"
kill $app 2>/dev/null || true
echo "$out"

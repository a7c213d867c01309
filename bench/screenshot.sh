#!/usr/bin/env bash
# bench/screenshot.sh VARNADESK FOLDER OUT.png [main|addresses|planner|help]: starts the organiser VARNADESK (an executable)
# on the database in FOLDER under a virtual X display, opens the window asked for, and saves the screen as
# OUT.png. The README's pictures are made so.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: bench/screenshot.sh VARNADESK FOLDER OUT.png [main|addresses|planner|help]" >&2; exit 2; }
program=$1; folder=$2; out=$3; scene=${4:-main}

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xwd >/dev/null || missing+=(x11-apps)
command -v xdotool >/dev/null || missing+=(xdotool)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
    as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

cp "$program" "$folder/varnadesk"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$folder/Help" "$folder/Bmps"
cp "$root"/assets/Help/* "$folder/Help/"
cp "$root"/assets/Bmps/* "$folder/Bmps/"
# The bench folder's options: a main window that fills the screen, child windows maximised.
printf '%s\r\n' "" "" "" "" 0 0 880 1280 1500 100 1400 1000 "" "" "" "" "" "" "" "" "" "" "" \
    FALSE FALSE TRUE FALSE >"$folder/Options.INI"
# The server picks a free display and writes its number: a chosen number may be one that is in use.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$number")"
QT_QPA_PLATFORM=xcb "$folder/varnadesk" >/dev/null 2>&1 &
app=$!
sleep 4
case "$scene" in
    addresses) xdotool mousemove 90 36 click 1; sleep 3 ;;       # the toolbar's Addresses button
    planner) xdotool mousemove 227 36 click 1; sleep 3 ;;        # the toolbar's Schedules button
    help) xdotool mousemove 400 300 click 1 key F1; sleep 3
          xdotool mousemove 1086 12 click 1; sleep 1 ;;             # the help window's Find button: the topics
esac
xwd -root -silent | /usr/bin/convert xwd:- "png:$out"
kill $app 2>/dev/null || true
echo "$out"

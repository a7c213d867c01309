#!/usr/bin/env bash
# Sets up Varnadesk on this machine, builds it, lays out its program folder and starts the organiser.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
program="$root/program"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNADESK_TESTS=OFF -DVARNADESK_BENCH=OFF
cmake --build "$build"
cmake --install "$build" --prefix "$program" --component program >/dev/null
if [ ! -e "$program/Tolvamer.Mdb" ]; then
    "$build/tools/varnadesk-setup" "$program"
fi
exec "$program/varnadesk"

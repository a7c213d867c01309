#!/usr/bin/env bash
# Sets up this machine, makes a release build laid out as an installed program (binaries in /usr/bin, help pages
# and pictures in /usr/share/varnadesk) and packs it into build/package/varnadesk_VERSION-1_ARCH.deb, which
#     sudo apt-get install ./build/package/varnadesk_*.deb
# installs. The test command runs this too: the package's test installs what it makes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/package"

"$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNADESK_TESTS=OFF -DVARNADESK_BENCH=OFF \
    -DVARNADESK_SYSTEM_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}"
cmake --build "$build"
rm -f "$build"/varnadesk_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/varnadesk_*.deb

#!/usr/bin/env bash
# Sets up Varnadesk on this machine, builds it with AddressSanitizer and UndefinedBehaviorSanitizer, makes the
# Debian package from a release build, and runs every test (one installs the package, one runs the release build's
# exchange tool), then builds the fuzz targets with clang and runs each for a few seconds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
fuzz="$root/build/fuzz"
package="$root/build/package"

"$root/scripts/install-deps.sh"
# The sources as clang-format lays them out: a file it would change stops the run before anything is built.
(cd "$root" && find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror)
# A compiler cache, where one is installed, makes the second build of the same sources quick.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVARNADESK_SANITIZE=ON -DVARNADESK_WERROR=ON -DVARNADESK_PACKAGE_DIR="$package" "${launcher[@]}"
cmake --build "$build"
# The release build laid out as installed, and its Debian package, which a test installs. Its exchange tool, built
# without sanitizers, serves the test that holds an import to little memory: AddressSanitizer's allocator ends a
# process where the system's lets the tool say that memory ran out.
"$root/scripts/package.sh"
export VARNADESK_PLAIN_TOOLS="$package/tools"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVARNADESK_FUZZ=ON "${launcher[@]}"
cmake --build "$fuzz"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$build" && ctest --output-on-failure --parallel 2)
(cd "$fuzz" && ctest --output-on-failure --parallel 2)

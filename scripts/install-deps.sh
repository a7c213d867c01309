#!/usr/bin/env bash
# Installs the Debian packages that Varnadesk needs to build, run and test, and only those missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlcipher-dev sqlcipher
    libzip-dev libjpeg-dev libvmime-dev libgnutls28-dev
    dovecot-imapd dovecot-pop3d python3-aiosmtpd openssl radicale
    poppler-utils xvfb openbox x11-utils dbus-daemon
    libical-dev python3-vobject python3-icalendar
    clang libclang-rt-14-dev clang-format
    dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

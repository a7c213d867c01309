#!/usr/bin/env bash
# The Debian package as a user meets it: install it with apt, check its desktop entry, metainfo and lintian's
# verdict, start the organiser as a new user under a virtual display (it must lay down the user's database in
# ~/.local/share/Varnadesk and show its main window), export that database with the exchange tool and run the
# backup unit's command line as systemd would, then remove the package and the user.
# Usage: test_package.sh PACKAGE_FOLDER (the build folder ./scripts/package.sh filled). Exit 77: no dpkg here.
set -euo pipefail

if ! command -v dpkg >/dev/null; then
    echo "SKIP: this machine has no dpkg"
    exit 77
fi
folder="$1"
debs=("$folder"/varnadesk_*.deb)
if [ ! -f "${debs[0]}" ]; then
    echo "FAIL: no package in $folder; ./scripts/package.sh makes it" >&2
    exit 1
fi
deb="$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
if dpkg-query -W -f='${Status}' varnadesk 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: a varnadesk package is installed on this machine already; this test installs and removes its own" >&2
    exit 1
fi

user="vdpkg$$"
work="$(mktemp -d)"
chmod 755 "$work"
pids=()
finish() {
    for pid in "${pids[@]}"; do
        "${as_root[@]}" kill "$pid" 2>/dev/null || true
    done
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q varnadesk >/dev/null 2>&1 || true
    "${as_root[@]}" userdel -r "$user" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "apt-get install $deb"; }
for program in varnadesk varnadesk-setup varnadesk-exchange varnadesk-sync; do
    [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not installed"
done
[ -f /usr/share/varnadesk/Help/Index.htm ] || fail "the help pages are not in /usr/share/varnadesk/Help"
for unit in varnadesk-backup.timer varnadesk-backup.service varnadesk-sync.timer varnadesk-sync.service; do
    [ -f "/usr/lib/systemd/user/$unit" ] || fail "the systemd user unit $unit is not installed"
done
desktop-file-validate /usr/share/applications/org.varnadesk.Varnadesk.desktop ||
    fail "desktop-file-validate finds faults in the desktop entry"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.varnadesk.Varnadesk.metainfo.xml ||
    fail "appstreamcli finds faults in the metainfo"
lintian --fail-on error --allow-root "$deb" || fail "lintian reports errors"

"${as_root[@]}" useradd --create-home --shell /bin/bash "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
as_user=("${as_root[@]}" runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8)

# The user's own virtual display; Xvfb writes the display number it chose into fd 3.
mkfifo "$work/display"
"${as_user[@]}" Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
read -r -t 30 display <"$work/display" || fail "Xvfb did not start"
"${as_user[@]}" DISPLAY=":$display" varnadesk >"$work/organiser.log" 2>&1 &
pids+=($!)

# Whether the organiser's main window (its top-level window of class "varnadesk" titled "A Varnadesk") is viewable.
main_window_shown() {
    local id
    id="$("${as_user[@]}" xwininfo -display ":$display" -root -tree 2>/dev/null |
        awk '/"A Varnadesk": \("varnadesk"/ { print $1; exit }')"
    [ -n "$id" ] && "${as_user[@]}" xwininfo -display ":$display" -id "$id" | grep -q "IsViewable"
}

data="$home/.local/share/Varnadesk"
shown=""
for _ in $(seq 1 120); do
    if "${as_root[@]}" test -f "$data/Tolvamer.Mdb" &&
        main_window_shown; then
        shown=yes
        break
    fi
    sleep 0.5
done
[ -n "$shown" ] || { cat "$work/organiser.log" >&2; fail "no database in $data or no main window shown"; }
[ "$("${as_root[@]}" stat -c %U "$data/Tolvamer.Mdb")" = "$user" ] || fail "the database does not belong to $user"
[ ! -e /usr/bin/Tolvamer.Mdb ] || fail "the organiser laid its database down beside its program"

"${as_user[@]}" varnadesk-exchange "$data" export-vcard "$home/all.vcf" >"$work/export.log" 2>&1 ||
    { cat "$work/export.log" >&2; fail "varnadesk-exchange export-vcard"; }
"${as_root[@]}" test -f "$home/all.vcf" || fail "the export wrote no file"

# The backup unit's command line, its $$ turned back into the $ systemd hands the shell.
command="$(sed -n 's/^ExecStart=//p' /usr/lib/systemd/user/varnadesk-backup.service | sed 's/\$\$/$/g')"
eval "set -- $command"
"${as_user[@]}" "$@" >"$work/backup.log" 2>&1 || { cat "$work/backup.log" >&2; fail "the backup unit's command"; }
"${as_root[@]}" sh -c "ls '$data/Backups/'Tolvamer-*.Mdb" >/dev/null || fail "the backup unit made no copy"

echo "PASS: installed, started as $user, exported, backed up"

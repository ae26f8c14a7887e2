#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, checks that the
# installed program starts and finds its guide, then removes it and checks
# that nothing of it is left. Needs root (or sudo) and Debian 12.
#
#   bash scripts/check-package.sh
#
# Env: BUILD_DIR (default build-package; an existing build is reused).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-package}
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

step() { printf '== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' veldana-client 2>/dev/null | grep -q "install ok installed"; then
  fail "veldana-client is installed already; remove it first (dpkg -r veldana-client)"
fi

step "build ($build)"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDANA_TESTS=OFF -DVELDANA_BENCH=OFF
fi
cmake --build "$build" --target veldana-client

step "cpack -G DEB"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/veldana-client_*.deb)
echo "$(basename "$deb"): $(du -h "$deb" | cut -f1)"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends Recommends
dpkg-deb --field "$deb" Version | grep -qx '1.9.45' || fail "version of the package"

step "dpkg -i"
if ! $SUDO dpkg -i "$deb"; then
  $SUDO apt-get install -f -y -qq
fi
dpkg-query -W -f='${Status}\n' veldana-client | grep -q "install ok installed" || fail "not installed"
dpkg -L veldana-client | grep -E '^/usr/(bin|share/(applications|icons|veldana-client/guide/index))' | sort

step "installed program"
command -v veldana-client | grep -qx /usr/bin/veldana-client || fail "veldana-client is not /usr/bin/veldana-client"
version=$(QT_QPA_PLATFORM=offscreen veldana-client --version)
echo "veldana-client --version: $version"
[[ "$version" == "1.9.45" ]] || fail "--version says '$version'"
home=$(mktemp -d)
guide=$(HOME="$home" XDG_DATA_HOME="$home/share" QT_QPA_PLATFORM=offscreen veldana-client guide --path)
echo "veldana-client guide --path: $guide"
[[ "$guide" == /usr/share/veldana-client/guide/index.html && -s "$guide" ]] || fail "the installed guide"
for png in $(grep -o 'src="[^"]*"' "$guide" | cut -d'"' -f2); do
  [[ -s "/usr/share/veldana-client/guide/$png" ]] || fail "the guide's picture $png"
done
[[ -f "$home/share/veldana-client/Config.ini" ]] || fail "the data directory of a user"
# The database through Qt's SQLite driver, and the window (offscreen) that stays up until stopped.
HOME="$home" QT_QPA_PLATFORM=offscreen veldana-client --data-dir "$home/data" init
[[ -s "$home/data/base.abs" ]] || fail "the database of a start"
rc=0
HOME="$home" QT_QPA_PLATFORM=offscreen timeout 5 veldana-client --data-dir "$home/window" 2>/dev/null || rc=$?
[[ $rc -eq 124 ]] || fail "the window ended by itself (status $rc)"
echo "the window runs (stopped after 5 s)"
[[ ! -e /usr/bin/Config.ini ]] || fail "data written beside the installed program"
rm -rf "$home"
grep -q '^Exec=veldana-client$' /usr/share/applications/veldana-client.desktop || fail "the menu entry"
[[ -f /usr/share/icons/hicolor/scalable/apps/veldana-client.svg ]] || fail "the icon"
files=$(dpkg -L veldana-client | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)

step "dpkg -r"
$SUDO dpkg -r veldana-client
if dpkg-query -W -f='${Status}' veldana-client 2>/dev/null | grep -q "install ok installed"; then
  fail "still installed"
fi
left=$(for f in $files; do [[ -e "$f" ]] && echo "$f"; done; true)
[[ -z "$left" ]] || fail "left behind: $left"
[[ ! -e /usr/share/veldana-client && ! -e /usr/bin/veldana-client ]] || fail "left behind in /usr"
echo "removed: none of its $(wc -w <<< "$files") files is left"
step "package OK"

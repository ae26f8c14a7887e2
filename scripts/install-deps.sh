#!/usr/bin/env bash
# Installs what the client needs to build and run (and, with --test, the real
# servers the exchange tests talk to; with --fuzz, clang and its fuzzer runtime
# for scripts/fuzz.sh). Debian 12, non-interactive.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libssh-dev
          libcurl4-openssl-dev zlib1g-dev libshp-dev libsodium-dev libminizip-dev
          fonts-liberation qt6-translations-l10n openssh-server python3-pyftpdlib dpkg-dev
          libzint-dev libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev microsocks dante-server tinyproxy squid ftp-proxy
             xvfb xauth poppler-utils python3-xlrd python3-xlwt python3-openpyxl python3-dbf sqlite3 iputils-ping
             zbar-tools cups printer-driver-cups-pdf clang-format)
fi
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

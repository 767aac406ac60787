#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev
      libzip-dev libqpdf-dev
      qt6-translations-l10n openssl poppler-utils sqlite3 fonts-dejavu-core
      # ccache: a rebuild from scratch (new build folder, "start again") reuses the compiled objects.
      ccache
      # clang-format: the CI checks the formatting of the tracked sources with the checked-in .clang-format.
      clang-format
      # clang and libFuzzer: the sanitizer build of the CI and the fuzz targets (tools/scripts/fuzz.sh).
      clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installo i pacchetti mancanti: ${missing[*]}"
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors), runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh
bash tools/scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${QD_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"

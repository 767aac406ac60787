#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in its ready program folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh
bash tools/scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico disponibile (DISPLAY non impostato)."
    echo "Per avviare comunque il programma:"
    echo "  QT_QPA_PLATFORM=vnc bash tools/scripts/start.sh     # poi collegarsi con un client VNC a localhost:5900"
    echo "  QT_QPA_PLATFORM=offscreen bash tools/scripts/start.sh  # senza finestre visibili"
    exit 1
fi
cd build/prog
exec ./qd58vrel "$@"

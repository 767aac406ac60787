#!/usr/bin/env bash
# Installs what is missing, builds the program and the stand-in server (not the tests), and starts the
# program in its ready program folder (build/prog) with the stand-in for the administration's server on
# loopback serving the demo provider: the first start of the folder installs it (operator D 1234).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico disponibile (DISPLAY non impostato): il programma apre finestre."
    echo "Su una macchina senza schermo:"
    echo "  QT_QPA_PLATFORM=vnc bash tools/scripts/start.sh   # poi un client VNC su localhost:5900"
    echo "  xvfb-run -a -s '-screen 0 1280x1024x24' bash tools/scripts/start.sh   # display virtuale"
    exit 1
fi
bash tools/scripts/setup.sh
bash tools/scripts/build.sh qd58vrel qd_standin_server empty_database

prog="$root/build/prog"
# A new program folder gets the demo reference tables (loaded at its first start) and the travel
# costs that the shipped database holds.
if [ ! -f "$prog/.demo" ]; then
    cp "$root"/demo/tabelle/* "$prog/"
    sqlite3 "$prog/QD58VREL.db" < "$root/demo/SpeseViaggi.sql" || true
    touch "$prog/.demo"
fi
bash tools/scripts/clone-ini.sh "$prog"

# The demo provider's replies; the server reads them at each request.
mkdir -p "$root/build/standin/data"
cp -r "$root/demo/server/." "$root/build/standin/data/"
exec bash tools/scripts/with-standin.sh "$prog" "$@"

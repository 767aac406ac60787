#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in its ready program folder (build/prog),
# with the stand-in for the administration's server on loopback serving the demo provider: the first
# start of the folder installs it (operator D 1234).
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico disponibile (DISPLAY non impostato)."
    echo "Per avviare comunque il programma:"
    echo "  QT_QPA_PLATFORM=vnc bash tools/scripts/start.sh        # poi un client VNC su localhost:5900"
    echo "  QT_QPA_PLATFORM=offscreen bash tools/scripts/start.sh  # senza finestre visibili"
    exit 1
fi
bash tools/scripts/setup.sh
bash tools/scripts/build.sh

prog="$root/build/prog"
# A new program folder gets the demo reference tables (loaded at its first start) and the travel
# costs that the shipped database holds.
if [ ! -f "$prog/.demo" ]; then
    cp "$root"/demo/tabelle/* "$prog/"
    sqlite3 "$prog/QD58VREL.db" < "$root/demo/SpeseViaggi.sql" || true
    touch "$prog/.demo"
fi

mkdir -p "$root/build/standin/data"
cp -r "$root/demo/server/." "$root/build/standin/data/"
BUILD_DIR="$root/build" bash "$root/tools/server/avvia.sh" > "$root/build/standin/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null && break
    sleep 0.1
done

cd "$prog"
./qd58vrel "$@"

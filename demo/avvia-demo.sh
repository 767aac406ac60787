#!/usr/bin/env bash
# Prepares a fresh program folder with the demo reference tables, serves the demo provider's
# registry from the stand-in server on loopback and starts the program there: its first start
# installs the provider.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/tools/scripts/build.sh"

prog="$build/demo/prog"
rm -rf "$build/demo"
mkdir -p "$prog"
cp "$build/prog/qd58vrel" "$prog/"
for d in help templates; do
    [ -d "$build/prog/$d" ] && cp -r "$build/prog/$d" "$prog/"
done
cp "$root/dist/QD58VREL.INI" "$prog/"
"$build/tools/mkdb/mkdb" "$prog/QD58VREL.db"
if command -v sqlite3 >/dev/null; then
    sqlite3 "$prog/QD58VREL.db" < "$root/demo/SpeseViaggi.sql"
else
    echo "sqlite3 non trovato: i partner esteri del demo saranno caricati senza lo stato."
fi
cp "$root"/demo/tabelle/* "$prog/"

mkdir -p "$build/standin/data"
cp -r "$root/demo/server/." "$build/standin/data/"
BUILD_DIR="$build" bash "$root/tools/server/avvia.sh" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -f "$build/standin/server.pem" ] && [ -f "$build/standin/CA_ROOT.DER" ] && break
    sleep 0.1
done
sleep 1
cp "$build/standin/CA_ROOT.DER" "$prog/"

cd "$prog"
./qd58vrel "$@"

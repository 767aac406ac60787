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
ini="$prog/QD58VREL.INI"
# A new program folder gets the demo reference tables (loaded at its first start) and the travel
# costs that the shipped database holds.
if [ ! -f "$prog/.demo" ]; then
    cp "$root"/demo/tabelle/* "$prog/"
    sqlite3 "$prog/QD58VREL.db" < "$root/demo/SpeseViaggi.sql" || true
    touch "$prog/.demo"
fi
bash tools/scripts/clone-ini.sh "$prog"

standin="$root/build/standin"
log="$standin/server.log"
pidfile="$standin/server.pid"
mkdir -p "$standin/data"

ours() { # the stand-in server started by an earlier start of this folder, still running
    local pid
    pid="$(cat "$pidfile" 2>/dev/null)" || return 1
    [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/build/tools/server/qd_standin_server" ]
}
others() { # a program still running from this folder
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$prog/qd58vrel" ] && return 0
    done
    return 1
}
port_of_ini() {
    LC_ALL=C grep -aoE 'https://127\.0\.0\.1:[0-9]+/' "$ini" | head -1 | grep -oE '[0-9]+/$' | tr -d /
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server on port $1 (0 = any free one); sets server and port, or fails.
launch() {
    local mark
    mark="--- avvio $(date '+%F %T') porta $1"
    echo "$mark" >>"$log"
    BUILD_DIR="$root/build" PORT="$1" bash "$root/tools/server/avvia.sh" >>"$log" 2>&1 &
    server=$!
    for _ in $(seq 150); do
        kill -0 "$server" 2>/dev/null || return 1
        port="$(sed -n "/^$mark\$/,\$p" "$log" | grep -oE '^PORT [0-9]+' | tail -1 | cut -d' ' -f2)"
        if [ -n "$port" ] && listening "$port"; then
            echo "$server" >"$pidfile"
            return 0
        fi
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    return 1
}

cp -r "$root/demo/server/." "$standin/data/"
wanted="$(port_of_ini)"
wanted="${wanted:-8443}"
if ours && listening "$wanted"; then
    echo "Server di prova già in funzione (porta $wanted)."
else
    server=""
    port=""
    if ! launch "$wanted"; then
        if listening "$wanted"; then
            echo "La porta $wanted è occupata da un altro programma: il server di prova ne usa un'altra."
            launch 0 || true
        fi
    fi
    if [ -z "$server" ] || ! kill -0 "$server" 2>/dev/null || [ -z "$port" ]; then
        echo "Il server di prova non è partito; ultime righe di $log:"
        tail -5 "$log"
        exit 1
    fi
    if [ "$port" != "$wanted" ]; then
        LC_ALL=C sed -i -E "s#(https://127\.0\.0\.1:)[0-9]+/#\1$port/#g" "$ini"
        LC_ALL=C sed -i -E "s#^(HOSTINVIO=127\.0\.0\.1:)[0-9]+#\1$port#" "$ini"
        echo "Indirizzi del server di prova in $ini: porta $port."
    fi
fi
# The last start of this folder to end stops the server.
trap 'ours && ! others && kill "$(cat "$pidfile")" 2>/dev/null; true' EXIT

cd "$prog"
./qd58vrel "$@"

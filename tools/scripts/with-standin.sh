#!/usr/bin/env bash
# Usage: with-standin.sh PROGRAM_FOLDER [ARGUMENT...]
# Runs the program of PROGRAM_FOLDER (its qd58vrel, with the arguments) with the stand-in server on the
# loopback port that the folder's settings name: a server that an earlier start left running is used, else
# one is started (on another port, written into the settings, when that one is taken). The last start of
# the folder to end stops the server.
# The environment can replace, for the tests: QD_STANDIN_DIR (the server's folder, build/standin), and
# QD_STANDIN_SERVER (the script that starts the server: it gets PORT and prints "PORT n" once it listens;
# tools/server/avvia.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
prog="$(cd "$1" && pwd -P)"
shift
ini="$prog/QD58VREL.INI"
standin="${QD_STANDIN_DIR:-$root/build/standin}"
start_server="${QD_STANDIN_SERVER:-$root/tools/server/avvia.sh}"
log="$standin/server.log"
pidfile="$standin/server.pid"
mkdir -p "$standin/data"

# Test hook: with QD_STANDIN_PAUSE naming a folder that holds a FIFO named after the point, the script
# says it got there (file POINT.reached) and waits until the test writes a line into the FIFO.
pause() {
    local fifo="${QD_STANDIN_PAUSE:-}/$1"
    [ -n "${QD_STANDIN_PAUSE:-}" ] && [ -p "$fifo" ] || return 0
    : >"$fifo.reached"
    read -r _ <"$fifo"
}

# What tells a process apart from a later one with the same id: its start time (field 22 of its stat
# line, after the name in brackets, which may hold spaces) in this boot. Nothing for a process that ended.
identity() {
    local stat rest state
    stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
    rest="${stat##*) }"
    read -r state _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ start _ <<<"$rest"
    [ "$state" != Z ] || return 1
    echo "$(cat /proc/sys/kernel/random/boot_id)-$start"
}

ours() { # the stand-in server started by an earlier start of this folder, still running (on port $1)
    local pid id port
    read -r pid id port <"$pidfile" 2>/dev/null || return 1
    [ -n "$pid" ] && [ "$(identity "$pid")" = "$id" ] && { [ -z "${1:-}" ] || [ "$port" = "$1" ]; }
}
others() { # a program still running from this folder
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$prog/qd58vrel" ] && return 0
    done
    return 1
}
port_of_ini() {
    LC_ALL=C grep -aoE 'https://127\.0\.0\.1:[0-9]+/' "$ini" 2>/dev/null | head -1 | grep -oE '[0-9]+/$' | tr -d /
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server on port $1 (0 = any free one); sets server and port, or fails. The server says its
# port once it listens.
launch() {
    local mark
    mark="--- avvio $(date '+%F %T') porta $1"
    echo "$mark" >>"$log"
    BUILD_DIR="$root/build" PORT="$1" bash "$start_server" >>"$log" 2>&1 &
    server=$!
    for _ in $(seq 150); do
        kill -0 "$server" 2>/dev/null || return 1
        port="$(sed -n "/^$mark\$/,\$p" "$log" | grep -oE '^PORT [0-9]+' | tail -1 | cut -d' ' -f2)"
        if [ -n "$port" ]; then
            echo "$server $(identity "$server") $port" >"$pidfile"
            return 0
        fi
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    return 1
}

wanted="$(port_of_ini || true)"
wanted="${wanted:-8443}"
if ours "$wanted"; then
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
trap 'ours && ! others && { pause stop; read -r pid _ <"$pidfile"; kill "$pid"; } 2>/dev/null; true' EXIT

pause run
cd "$prog"
./qd58vrel "$@"

#!/usr/bin/env bash
# Usage: with-standin.sh PROGRAM_FOLDER [ARGUMENT...]
# Runs the program of PROGRAM_FOLDER (its qd58vrel, with the arguments) with the stand-in server on the
# loopback port that the folder's settings name: a server that an earlier start left running is used, else
# one is started (on another port, written into the settings, when that one is taken). The server stops
# when the last start of the folder ends and no program of the folder runs.
# Every start that uses the server has a record in the server's folder. Finding or starting the server
# and recording the start, and at the end removing the record and stopping the server, each happen under
# one lock on a file there: a start never finds a server that an ending start is about to stop.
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
pidfile="$standin/server.pid" # process id, identity and port of the running server
users="$standin/users"        # one file per start using the server: named by its process id, holds its identity
lockfile="$standin/lock"
lock_wait=180 # seconds; the holder starts the server (a minute at most) or stops it
mkdir -p "$standin/data" "$users"
# shellcheck source=tools/scripts/ini-lib.sh
source "$root/tools/scripts/ini-lib.sh"

# Test hook: with QD_STANDIN_PAUSE naming a folder that holds a FIFO named after the point, the script
# says it got there (file POINT.reached) and waits until the test writes a line into the FIFO.
pause() {
    local fifo="${QD_STANDIN_PAUSE:-}/$1"
    [ -n "${QD_STANDIN_PAUSE:-}" ] && [ -p "$fifo" ] || return 0
    : >"$fifo.reached"
    read -r _ <"$fifo"
}

# Sets id to what tells process $1 apart from a later one with the same process id: the boot and its
# start time (field 22 of its stat line, after the name in brackets, which may hold spaces); fails for a
# process that has ended. Without a subprocess: on a loaded machine each one costs a tenth of a second or more.
read -r boot </proc/sys/kernel/random/boot_id
identity() {
    local stat state start
    id=""
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r state _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ start _ <<<"${stat##*) }"
    [ "$state" != Z ] || return 1
    id="$boot-$start"
}

# Takes the folder's lock on descriptor 9; closing it, or the end of this process, releases it. Fails
# after the wait bound.
lock() {
    exec 9>"$lockfile"
    flock -n 9 && return 0
    echo "Un altro avvio di questa cartella sta avviando o fermando il server di prova: attendo" \
        "(al massimo $lock_wait s)."
    flock -w "$lock_wait" 9
}
unlock() { exec 9>&-; }

ours() { # the stand-in server started by a start of this folder, still running (on port $1)
    local pid rec port
    { read -r pid rec port <"$pidfile"; } 2>/dev/null || return 1
    [ -n "$pid" ] && identity "$pid" && [ "$id" = "$rec" ] && { [ -z "${1:-}" ] || [ "$port" = "$1" ]; }
}
users_alive() { # a recorded start that still runs; forgets the records of those that ended
    local f rec found=1
    for f in "$users"/*; do
        [ -f "$f" ] || continue
        { read -r rec <"$f"; } 2>/dev/null || rec=""
        if identity "${f##*/}" && [ "$id" = "$rec" ]; then
            found=0
        else
            rm -f "$f"
        fi
    done
    return $found
}
others() { # a program running from this folder (one replaced by a later build is "(deleted)")
    local exes
    exes="$(readlink /proc/[0-9]*/exe 2>/dev/null || true)"
    grep -qxF -e "$prog/qd58vrel" -e "$prog/qd58vrel (deleted)" <<<"$exes"
}
port_of_ini() {
    LC_ALL=C grep -aoE 'https://127\.0\.0\.1:[0-9]+/' "$ini" 2>/dev/null | head -1 | grep -oE '[0-9]+/$' | tr -d /
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server on port $1 (0 = any free one); sets server and port, or fails. The server says its
# port once it listens. It does not get the lock's descriptor: it would hold the lock while it runs.
launch() {
    local mark
    mark="--- avvio $(date '+%F %T') porta $1"
    echo "$mark" >>"$log"
    BUILD_DIR="$root/build" PORT="$1" bash "$start_server" >>"$log" 2>&1 9>&- &
    server=$!
    local until=$((SECONDS + 60))
    while ((SECONDS < until)); do
        kill -0 "$server" 2>/dev/null || return 1
        port="$(sed -n "/^$mark\$/,\$p" "$log" | grep -oE '^PORT [0-9]+' | tail -1 | cut -d' ' -f2)"
        if [ -n "$port" ] && identity "$server"; then
            echo "$server $id $port" >"$pidfile"
            return 0
        fi
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    return 1
}

# Stops the server and waits until it has gone, so that a start that comes next does not find it still
# holding its port.
stop_server() {
    local pid rec
    read -r pid rec _ <"$pidfile"
    rm -f "$pidfile"
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 300); do
        identity "$pid" && [ "$id" = "$rec" ] || return 0
        [ "$i" != 150 ] || kill -KILL "$pid" 2>/dev/null || true
        sleep 0.1
    done
    echo "Il server di prova (processo $pid) non si è fermato: fermarlo con kill -9 $pid."
}

# At the end of this start: the last one of the folder to end, with no program of the folder running,
# stops the server.
finish() {
    local pid
    if ! lock; then
        rm -f "$users/$$"
        { read -r pid _ <"$pidfile"; } 2>/dev/null || pid="?"
        echo "Un altro avvio di questa cartella tiene occupato il server di prova da più di $lock_wait s:" \
            "il server resta in funzione (processo $pid). Lo ferma la fine dell'ultimo avvio di questa" \
            "cartella; se non serve più: kill $pid"
        return 0
    fi
    rm -f "$users/$$"
    if ours && ! users_alive && ! others; then
        pause stop
        stop_server
    fi
    unlock
}

if ! lock; then
    echo "Un altro avvio di questa cartella tiene occupato il server di prova da più di $lock_wait s:" \
        "il programma non parte. Riprovare tra poco; se si ripete, chiudere gli altri avvii di questa cartella."
    exit 1
fi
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
    if [ "$port" != "$wanted" ] && ini_lock "$ini"; then
        if ini_replace env LC_ALL=C sed -E -e "s#(https://127\.0\.0\.1:)[0-9]+/#\1$port/#g" \
            -e "s#^(HOSTINVIO=127\.0\.0\.1:)[0-9]+#\1$port#"; then
            echo "Indirizzi del server di prova in $ini: porta $port."
        else
            echo "Non è stato possibile scrivere in $ini la porta del server di prova ($port): il programma" \
                "non lo raggiungerà. Liberare la porta $wanted e avviare di nuovo."
        fi
        ini_unlock
    fi
fi
identity $$
echo "$id" >"$users/$$"
trap finish EXIT
unlock

pause run
cd "$prog"
./qd58vrel "$@"

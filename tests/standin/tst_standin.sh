#!/usr/bin/env bash
# The stand-in server shared by the starts of one program folder (tools/scripts/with-standin.sh), without a
# build or a display: the "server" is a script that says its port and sleeps, the "program" a copy of bash
# named as the program, so that the folder's search for its running program finds it; each program waits
# until the test ends it. The script's test hook holds a start at a named point, so every case plays its
# interleaving each time.
set -euo pipefail
src="${QD_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
share="$src/tools/scripts/with-standin.sh"
bound=120 # seconds: only a guard for what another process does on a loaded machine
work="$(mktemp -d)"
declare -A runpid=()

cleanup() {
    local p
    for p in "${runpid[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    for f in "$work"/*/servers "$work"/*/programs; do
        [ -f "$f" ] || continue
        while read -r p; do kill -KILL "$p" 2>/dev/null || true; done <"$f"
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$case]: $*" >&2
    local f
    for f in "$dir"/*.out "$dir/standin/server.log"; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}

# Polls for a condition (a command) until it holds; fails after the bound.
await() {
    local what="$1"
    shift
    local t=$((SECONDS + bound))
    until "$@"; do
        ((SECONDS < t)) || fail "no $what after $bound s"
        sleep 0.05
    done
}

alive() { # a process that has not ended (a zombie has)
    local stat
    stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
    stat="${stat##*) }"
    [ "${stat%% *}" != Z ]
}
live_servers() {
    local p n=0
    while read -r p; do alive "$p" && n=$((n + 1)); done < <(cat "$dir/servers" 2>/dev/null)
    echo "$n"
}
expect_servers() {
    local n
    n="$(live_servers)"
    [ "$n" = "$1" ] || fail "$2: $n stand-in servers running, $1 expected"
}

# A fresh program folder and server folder for one case.
new_case() {
    case="$1"
    dir="$work/$1"
    mkdir -p "$dir/prog" "$dir/standin" "$dir/holds"
    cp "$(command -v bash)" "$dir/prog/qd58vrel"
    printf '[Servizi]\r\nURL=https://127.0.0.1:8443/servizi/\r\n' >"$dir/prog/QD58VREL.INI"
    cat >"$dir/server.sh" <<EOF
echo \$\$ >>"$dir/servers"
echo "PORT \$PORT"
exec sleep 3600
EOF
}

# Starts run $1 of the folder in the background; with $2, held at that point of the script.
start_run() {
    local hold=""
    mkfifo "$dir/$1.end"
    if [ -n "${2:-}" ]; then
        hold="$dir/holds/$1"
        mkdir -p "$hold"
        mkfifo "$hold/$2"
    fi
    QD_STANDIN_DIR="$dir/standin" QD_STANDIN_SERVER="$dir/server.sh" QD_STANDIN_PAUSE="$hold" \
        bash "$share" "$dir/prog" -c 'echo $$ >>"$1/programs"; : >"$1/$2.running"; read -r _ <"$1/$2.end"' \
        program "$dir" "$1" >"$dir/$1.out" 2>&1 &
    runpid[$1]=$!
}
held() { [ -f "$dir/holds/$1/$2.reached" ]; }
release() { echo >"$dir/holds/$1/$2"; }
running() { [ -f "$dir/$1.running" ]; }
said() { grep -q "$2" "$dir/$1.out"; }
end_program() { echo >"$dir/$1.end"; }
# Waits for run $1 to end, and checks that it ended well.
finished() {
    local rc=0
    wait "${runpid[$1]}" || rc=$?
    unset "runpid[$1]"
    [ "$rc" = 0 ] || fail "run $1 ended with status $rc"
}
lock_wait_or_running() { said "$1" "attendo" || running "$1"; }

# A start comes while the last run's exit has found nothing else of the folder running and is about
# to stop the server: the server it finds must not be the one that exit stops.
new_case start_during_last_exit
start_run r1 stop
await "program of r1" running r1
end_program r1
await "r1 at its stop" held r1 stop
start_run r2
await "r2 waiting for the server or running its program" lock_wait_or_running r2
release r1 stop
finished r1
await "program of r2" running r2
expect_servers 1 "while r2's program runs"
end_program r2
finished r2
expect_servers 0 "after the last run"

# The last run ends while a start has found the server running but not yet started its program.
new_case last_exit_before_program
start_run r1
await "program of r1" running r1
start_run r2 run
await "r2 before its program" held r2 run
said r2 "già in funzione" || fail "r2 did not find r1's server running"
end_program r1
finished r1
release r2 run
await "program of r2" running r2
expect_servers 1 "while r2's program runs"
end_program r2
finished r2
expect_servers 0 "after the last run"

# A start killed with its program running leaves its record behind; then its process id goes to
# another process. Its program keeps the server; once that ends, the next run's end stops it.
new_case killed_start
start_run r1
await "program of r1" running r1
kill -KILL "${runpid[r1]}"
wait "${runpid[r1]}" 2>/dev/null || true
unset "runpid[r1]"
sleep 3600 &
other=$!
echo "$other" >>"$dir/programs"
for f in "$dir/standin/users/"*; do
    [ -e "$f" ] && mv "$f" "$dir/standin/users/$other"
done
start_run r2
await "program of r2" running r2
end_program r2
finished r2
expect_servers 1 "after r2 while r1's program runs"
end_program r1
start_run r3
await "program of r3" running r3
end_program r3
finished r3
expect_servers 0 "after the last run"
kill "$other"

# A start killed while it holds the folder's lock (at its exit, before the stop): the next start goes on
# at once with the server left running, and its end stops it.
new_case killed_holding_lock
start_run r1 stop
await "program of r1" running r1
end_program r1
await "r1 at its stop" held r1 stop
kill -KILL "${runpid[r1]}"
wait "${runpid[r1]}" 2>/dev/null || true
unset "runpid[r1]"
start_run r2
await "program of r2" running r2
said r2 "già in funzione" || fail "r2 did not find the server left running"
end_program r2
finished r2
expect_servers 0 "after the last run"

echo "stand-in server sharing: all cases passed"

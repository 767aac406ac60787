# shellcheck shell=bash
# Sourced by the scripts that change the program's settings file (QD58VREL.INI).
# The program reads and replaces the settings while it holds the flock lock of "<file>-lock", beside
# the file a link leads to: so do these scripts, so that none puts back a reading older than another's
# change. The lock file is opened for reading and writing, as the program opens it, for the lock to hold
# on a network folder too. Without a lock (no flock, a folder we cannot write, a file system without
# locks) they write as the program does.

# ini_lock SETTINGS: sets ini_file to the file that SETTINGS names (through links) and takes its lock.
# A write holds it for a moment: one held far longer is a program that hangs, and then ini_lock says so
# and fails, and the settings stay as they are.
ini_lock() {
    ini_file="$(readlink -f "$1")"
    ini_lock_fd=""
    command -v flock >/dev/null || return 0
    { exec {ini_lock_fd}<>"$ini_file-lock"; } 2>/dev/null || { ini_lock_fd="" && return 0; }
    local rc=0
    flock -w 30 -E 75 "$ini_lock_fd" 2>/dev/null || rc=$?
    if [ "$rc" = 75 ]; then
        echo "Le impostazioni in $1 non sono state cambiate: un altro programma le scrive da più di 30" \
            "secondi. Chiudere gli altri programmi di questa cartella e avviare di nuovo." >&2
        ini_unlock
        return 1
    fi
}

# Lets the lock go, so that a program started next does not hold it.
ini_unlock() {
    if [ -n "${ini_lock_fd:-}" ]; then exec {ini_lock_fd}>&-; fi
    ini_lock_fd=""
}

# ini_replace COMMAND...: the settings become what COMMAND writes when it reads them, in one step: a
# temporary file beside them, with their mode, on the disk before the rename. A link stays a link.
ini_replace() {
    local tmp
    tmp="$(mktemp "$(dirname "$ini_file")/.$(basename "$ini_file").XXXXXX")" || return 1
    if "$@" <"$ini_file" >"$tmp" && chmod --reference="$ini_file" "$tmp" && sync "$tmp" &&
        mv -f "$tmp" "$ini_file"; then
        sync "$(dirname "$ini_file")" 2>/dev/null || true
        return 0
    fi
    rm -f "$tmp"
    return 1
}

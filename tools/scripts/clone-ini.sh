#!/usr/bin/env bash
# Usage: clone-ini.sh PROGRAM_FOLDER
# A clone copied with its build folder keeps the settings that the first clone's first start wrote, and
# they name that clone's database by its full path: this clone's program would list and change the
# other clone's applications. When the settings name the file of that name in another clone's program
# folder (another .../build/prog), they are pointed at this folder's own file. Any other path (a database
# chosen elsewhere, a shared file) stays as it is.
set -euo pipefail
prog="$(cd "$1" && pwd -P)"
ini="$prog/QD58VREL.INI"
[ -f "$ini" ] || exit 0
# shellcheck source=tools/scripts/ini-lib.sh
source "$(dirname "$0")/ini-lib.sh"
ini_lock "$ini" || exit 0
file="$ini_file"
# The settings file is in the Windows-1252 code page with CR LF.
raw="$(LC_ALL=C sed -n 's/^Database=\(.*\)$/\1/p' "$file" | head -1 | tr -d '\r')"
[ -n "$raw" ] || exit 0
db="$(printf '%s' "$raw" | iconv -f WINDOWS-1252 -t UTF-8)" || exit 0
name="${db##*/}"
folder="${db%/*}"
case "$folder" in
*/build/prog) ;;
*) exit 0 ;;
esac
[ "$folder" != "$prog" ] || exit 0
# The same folder reached through another path (a link) is not another clone's.
if [ -d "$folder" ] && [ "$(cd "$folder" && pwd -P)" = "$prog" ]; then exit 0; fi
[ -n "$name" ] && [ -f "$prog/$name" ] || exit 0
new="$prog/$name"
if ! enc="$(printf '%s' "$new" | iconv -f UTF-8 -t WINDOWS-1252 2>/dev/null)"; then
    echo "Le impostazioni in $ini indicano la base dati di un'altra copia del progetto ($db), ma il percorso" \
        "di questa cartella non si può scrivere nelle impostazioni: sceglierla dalle Opzioni del programma."
    exit 0
fi
# Only the Database line changes; every other byte (code page, line ends) is kept.
point_database() {
    local line cr done=""
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ "$line" == Database=* ]] && [ -z "$done" ]; then
            cr=""
            [[ "$line" == *$'\r' ]] && cr=$'\r'
            printf 'Database=%s%s\n' "$enc" "$cr"
            done=1
        else
            printf '%s\n' "$line"
        fi
    done
}
if ! ini_replace point_database; then
    echo "Le impostazioni in $ini indicano la base dati di un'altra copia del progetto ($db), ma non è stato" \
        "possibile cambiarle: sceglierla dalle Opzioni del programma." >&2
    exit 0
fi
echo "Le impostazioni indicavano la base dati di un'altra copia del progetto ($db):" \
    "ora indicano quella di questa cartella ($new)."

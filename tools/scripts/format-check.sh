#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format wants (clang-format 14).
# clang-format 14 takes a declaration that starts with `import` (the namespace `import`) for a C++20 module
# import and leaves it, with the lines joined to it, unformatted, so the plain check passes them. The files
# that hold such a line are checked once more with the name respelled at the same length.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
failed=0
while IFS= read -r -d '' f; do
    sed -E 's/\bimport::/impor_::/g' "$f" | clang-format --assume-filename="$f" --dry-run -Werror || failed=1
done < <(git grep -lzE '^\s*import\b' -- '*.cpp' '*.h' || true)
if ((failed)); then
    echo "Formato: clang-format 14 non formatta le righe sopra, che prende per un 'import' di modulo;" \
        "scrivere '::import::' all'inizio della riga e formattare di nuovo." >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs them, each on a copy of its seed corpus, for the seconds given (default 60).
#   tools/scripts/fuzz.sh [target] [seconds]     e.g. tools/scripts/fuzz.sh fuzz_righe 300
# A finding (crash, sanitizer report, hang over 30 s, memory over 2 GB) stops the target; the input
# that caused it is left in build-fuzz/findings/<target>/ and the script ends with an error. That
# folder is emptied when its target starts, so what is there comes from the last run. A target
# that stops without leaving an input (its set-up failed, say) is named apart, with the last lines
# of its log, and also ends the script with an error.
#   QD_BUILD_DIR  build folder (default build-fuzz); QD_JOBS  parallel build jobs
set -euo pipefail
cd "$(dirname "$0")/../.."
target="${1:-}"
seconds="${2:-60}"
if [ "$target" = all ]; then target=""; fi
export QD_BUILD_DIR="${QD_BUILD_DIR:-build-fuzz}"
dir="$QD_BUILD_DIR"
# Debug with line tables: the reports name file and line, the build is quickest.
QD_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=/usr/bin/clang++ -DQD_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
-DCMAKE_CXX_FLAGS_DEBUG=-g1 ${QD_CMAKE_ARGS:-}" bash tools/scripts/build.sh "${target:-fuzz}"

targets=()
if [ -n "$target" ]; then
    targets=("$target")
else
    for f in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
trovati=() # left an input in their findings folder
fermati=() # stopped without one
for t in "${targets[@]}"; do
    corpus="$dir/corpus/$t"
    findings="$dir/findings/$t"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    # The seeds stay as they are in the source tree; what the fuzzer finds grows the copy.
    if [ -d "tests/fuzz/corpus/$t" ]; then cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true; fi
    # The shipped templates seed the template reader as they are, rather than as copies kept in the corpus.
    if [ "$t" = fuzz_modelli ]; then cp -n templates/*.html "$corpus"/ 2>/dev/null || true; fi
    echo "== $t ($seconds s)"
    if ! "$dir/tests/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" > "$findings/log.txt" 2>&1; then
        tail -n 60 "$findings/log.txt"
        if [ -n "$(find "$findings" -type f ! -name log.txt -print -quit)" ]; then
            trovati+=("$t")
        else
            fermati+=("$t")
        fi
    else
        grep -E '^stat::number_of_executed_units|^Done' "$findings/log.txt" || tail -n 2 "$findings/log.txt"
    fi
done
for t in "${fermati[@]}"; do
    echo "Fuzz: $t si è fermato senza aver trovato problemi (nessun input lasciato); ultime righe del suo log:" >&2
    tail -n 3 "$dir/findings/$t/log.txt" | sed 's/^/    /' >&2
done
if ((${#trovati[@]})); then
    cartelle=()
    for t in "${trovati[@]}"; do cartelle+=("$dir/findings/$t/"); done
    echo "Fuzz: trovati problemi in ${trovati[*]} (gli input sono in ${cartelle[*]})" >&2
fi
if ((${#trovati[@]} + ${#fermati[@]})); then exit 1; fi

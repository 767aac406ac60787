#!/usr/bin/env bash
# Builds into build/ (the ready program folder is build/prog): the targets named as arguments, or all.
# Configures only when the folder is new or a setting differs, so a build with no change does nothing.
#   QD_BUILD_DIR  build folder (default build)
#   QD_CMAKE_ARGS more -D settings for the configuration (e.g. "-DQD_SANITIZE=ON")
#   QD_JOBS       parallel jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="${QD_BUILD_DIR:-build}"
# Later settings override earlier ones.
declare -A value=()
# shellcheck disable=SC2206
for s in -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD_WERROR=ON ${QD_CMAKE_ARGS:-}; do
    kv="${s#-D}"
    value["${kv%%=*}"]="${kv#*=}"
done
settings=()
configure=0
# A build folder copied or moved with its clone still points at the first clone's sources (and
# would build into that clone's folders): it is configured afresh for this one.
if [ -f "$dir/CMakeCache.txt" ]; then
    home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")"
    if [ -z "$home" ] || [ "$(cd "$home" 2>/dev/null && pwd -P)" != "$(pwd -P)" ]; then
        echo "build.sh: $dir was configured for ${home:-another folder}; configuring it afresh for $(pwd -P)" >&2
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
        # The precompiled headers hold the first clone's absolute paths: kept, they would make every object
        # that uses them miss the compiler cache. Made again here, the objects hit it as in a fresh clone.
        find "$dir" -path "$dir/prog" -prune -o -path "$dir/standin" -prune -o \
            -type f -name 'cmake_pch.hxx*' -print0 | xargs -0r rm -f
    fi
fi
[ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ] || configure=1
for k in "${!value[@]}"; do
    settings+=("-D$k=${value[$k]}")
    ((configure)) || grep -qxF -e "$k=${value[$k]}" -e "$k:BOOL=${value[$k]}" -e "$k:STRING=${value[$k]}" \
        "$dir/CMakeCache.txt" || configure=1
done
if ((configure)); then
    cmake -S . -B "$dir" -G Ninja "${settings[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j"${QD_JOBS:-$(nproc)}" "${targets[@]}"

#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over our own sources, with
# the compile commands of a configured build. Any finding fails the run.
# Needs clang-tidy and cppcheck, which it installs like the rest
# (scripts/install-deps.sh --analysis).
#   scripts/static-analysis.sh [BUILD_DIR]   (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/default}
scripts/install-deps.sh --analysis
for tool in clang-tidy cppcheck; do
  command -v "$tool" >/dev/null || {
    echo "static analysis: $tool is missing (Debian package $tool); nothing was checked" >&2
    exit 2
  }
done
[[ -f "$build_dir/compile_commands.json" ]] || {
  echo "no $build_dir/compile_commands.json: configure and build that tree first" >&2
  exit 2
}

# Our own code only: no tests, no files that the build generates. A folder
# that this build did not configure (the window without Qt) is left out.
folders=()
for folder in format platform jobs cli reader window_rules window window_win32 fuzz; do
  if [[ -d "$folder" ]] && grep -q "\"file\": \"$PWD/$folder/" "$build_dir/compile_commands.json"; then
    folders+=("$folder")
  fi
done
# The sources that this build compiles: the file layer of another system
# (windows_file_system.cc in a POSIX build) is analysed by that system's build.
pattern="\"file\": \"$PWD/($(IFS='|'; echo "${folders[*]}"))/[^\"]+\.(cc|cpp)\""
mapfile -t sources < <(grep -oE "$pattern" "$build_dir/compile_commands.json" | sed -E 's/^"file": "(.*)"$/\1/' | sort -u)

# A MinGW-w64 build (the windows preset) is analysed for its target, with
# the cross compiler's C++ library and Windows headers; clang's own builtin
# headers stand in for GCC's.
tidy_args=(--extra-arg=-std=c++20)
if grep -q 'x86_64-w64-mingw32-g++' "$build_dir/compile_commands.json"; then
  gcc_folder=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  tidy_args+=(--extra-arg=--target=x86_64-w64-mingw32
    "--extra-arg=-isystem$gcc_folder/include/c++" "--extra-arg=-isystem$gcc_folder/include/c++/x86_64-w64-mingw32"
    --extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
fi

status=0
echo "clang-tidy: ${#sources[@]} files in ${folders[*]}"
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
# The compile commands may be GCC's: clang passes over the flags it lacks.
tidy=(clang-tidy --quiet "${tidy_args[@]}" --extra-arg=-Wno-unknown-warning-option -p "$build_dir")
if ! printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 1 "${tidy[@]}" >"$tidy_log" 2>/dev/null ||
    grep -qE '(warning|error):' "$tidy_log"; then
  cat "$tidy_log"
  status=1
fi

echo "cppcheck: ${folders[*]}"
if ! cppcheck --std=c++20 --language=c++ --library=qt --enable=warning,style,performance,portability \
    --inline-suppr --error-exitcode=1 --quiet \
    -j "$(nproc)" -I . -I "$build_dir/format/include" \
    --template='{file}:{line}: {severity} [{id}] {message}' "${folders[@]}"; then
  status=1
fi

if [[ $status -eq 0 ]]; then echo "static analysis: no findings"; fi
exit $status

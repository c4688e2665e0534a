#!/usr/bin/env bash
# Installs what is missing, builds both programs and a sanitizer build, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Installs the packages that are missing (as root); apt-get options come first, up to "--".
install_missing() {
  local options=() missing=() p
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  # A name installed for two architectures (libfathom-dev) is ambiguous to dpkg without its own one.
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || dpkg -s "$p:$(dpkg --print-architecture)" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${options[@]}" "${missing[@]}" </dev/null
}

# The 32-bit programs link the i386 tablebase library, and wine32 is i386 too.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
packages=(g++ g++-multilib cmake make libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev
          xboard polyglot xvfb xauth fairymax stockfish pychess xdotool
          libfathom-dev libfathom-dev:i386 fathom qemu-user
          pgn-extract chromium)  # the annotation's output read by another PGN reader, its picture drawn
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)  # the match referee runs on Node.js
install_missing -- "${packages[@]}"

jobs=$(nproc)
passed=0 failed=0 skipped=0
# One CTest stage; its counts go into the overall line at the end, and a failing stage does not stop
# the later ones.
run_tests() {
  local log summary total bad skip
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log" || true
  summary=$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  if [ -z "$summary" ]; then
    echo "(no test summary from: ctest $*)"
    failed=$((failed + 1))
  else
    bad=${summary%% *}
    total=${summary##* }
    skip=$(grep -Ec '\(Skipped\)$' "$log" || true)
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  fi
  rm -f "$log"
}

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
# A build at the lowest priority in the background, its output in FOLDER/build.log and its exit status in
# FOLDER/build.status; wait_build FOLDER shows the output once it is done and stops the script if it failed.
background_build() {
  local folder=$1 status=0
  shift
  mkdir -p "$folder"
  (renice -n 19 -p "$BASHPID" >/dev/null && "$@") >"$folder/build.log" 2>&1 || status=$?
  echo "$status" >"$folder/build.status"
  return "$status"
}
wait_build() {
  local status
  while [ ! -e "$1/build.status" ]; do sleep 1; done
  cat "$1/build.log"
  status=$(cat "$1/build.status")
  [ "$status" -eq 0 ] || exit "$status"
}

for folder in build/sanitize build/tsan build/fuzz build/windows; do rm -f "$folder/build.status"; done

# The sanitizer build goes on while the release tests run: the games against real clients leave
# processors idle much of the time, and the build takes only what the tests leave.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_SANITIZE=ON -DTARVIK_BUILD_32=OFF
background_build build/sanitize cmake --build build/sanitize -j"$jobs" &
run_tests --test-dir build/release --output-on-failure -j"$jobs" -E '\.Threads\.'
wait_build build/sanitize
# The threaded searches (up to 128 threads at a clock) once the build has left the processors to them
run_tests --test-dir build/release --output-on-failure -j"$jobs" -R '\.Threads\.'

# The later stages' builds go on one after the other, while the sanitized tests, the ThreadSanitizer
# ones and the Windows ones leave processors idle; the first build that fails ends the script when its
# stage comes. The fuzz runs, which take whole processors, come last.
build_tsan() {  # the threaded searches alone
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TSAN=ON -DTARVIK_BUILD_32=OFF &&
    cmake --build build/tsan -j"$jobs" --target tarvik64 e2e_tests
}
# Windows: tarvik.exe and tarvik64.exe cross-built with mingw-w64 and tested under wine in a build folder of
# their own (only the end-to-end tests and what they need are built there). wine32 needs the i386 architecture.
# The tablebase library is built from Debian's own source package, which scripts/fathom-source.sh fetches
# from the source archive of this release.
# No profile run there: the release stage has trained and tested the same sources, and the profile
# changes the speed of the Windows programs, not what they do (the host tarvik64 only makes the book).
build_windows() {
  local fathom
  install_missing --no-install-recommends -- g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386 \
    dpkg-dev && fathom=$(bash scripts/fathom-source.sh) &&
    cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release -DTARVIK_WINDOWS=ON -DTARVIK_BUILD_32=OFF \
      -DTARVIK_PGO=OFF -DFATHOM_SOURCE="$fathom" && cmake --build build/windows -j"$jobs" --target e2e_tests
}
build_fuzz() {
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_FUZZ=ON -DTARVIK_TESTS=OFF \
    -DTARVIK_BUILD_32=OFF -DFUZZ_SECONDS="${FUZZ_SECONDS:-20}" && cmake --build build/fuzz -j"$jobs"
}
(background_build build/tsan build_tsan && background_build build/windows build_windows &&
  background_build build/fuzz build_fuzz) &

# the games against peers run on the optimised build only: sanitized, the engine is too slow for fast clocks
run_tests --test-dir build/sanitize --output-on-failure -j"$jobs" -E "RealClient|Match\."

# ThreadSanitizer on the threaded searches: a 4-thread search and analysis with stop, isready, quit
# and the end of input during them. A race ends the program at once (exit 66), which the tests see.
wait_build build/tsan
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp"
run_tests --test-dir build/tsan --output-on-failure -j"$jobs" \
  -R 'tarvik64\.Threads\.(NodeLimit|MultiPv|SetDuring|QuitAndEndOfInput|XboardAnalysis|PonderingWithHelpers)'
unset TSAN_OPTIONS

wait_build build/windows
run_tests --test-dir build/windows --output-on-failure -j"$jobs" -R '\.exe\.|^wine\.'

# Short fuzz runs from the kept corpora (longer runs: see tests/fuzz/README.md).
wait_build build/fuzz
run_tests --test-dir build/fuzz --output-on-failure -j"$jobs"

echo
extra=""
[ "$skipped" -eq 0 ] || extra=", $skipped skipped"
echo "All stages: $passed passed, $failed failed$extra"
[ "$failed" -eq 0 ]

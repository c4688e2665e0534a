#!/usr/bin/env bash
# Unzips tarvik-windows.zip into an empty folder, checks what it holds, and plays a short game with each
# .exe under wine from that folder, its book included, as a Windows user would after unzipping it.
# Usage: package_test.sh ZIP RELAY OBJDUMP (RELAY: the tests' relay.exe, which gives the program Windows pipes).
set -uo pipefail
zip=$1 relay=$2 objdump=$3
folder=$(mktemp -d /tmp/tarvik_package_XXXXXX)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && cmake -E tar xf "$zip" || exit 1

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
expected="NOTICE-fathom.txt NOTICE-gcc-runtime.txt NOTICE-mingw-w64-runtime.txt NOTICE-opening-catalogue.txt README.txt book.bin tarvik.exe tarvik64.exe"
contents=$(ls | tr '\n' ' ')
[ "$contents" = "$expected " ] || fail "the package holds: $contents"
grep -q $'WinBoard\r$' README.txt || fail "README.txt has no CR LF line ends or no word on WinBoard"
# what a user needs without the sources: every notice named, the options with their Tarvik.ini keys, and
# how to give the tablebase folders
for word in NOTICE-opening-catalogue.txt NOTICE-fathom.txt NOTICE-gcc-runtime.txt NOTICE-mingw-w64-runtime.txt \
  HashMB MoveOverhead OwnBook WriteLog SyzygyPath SyzygyProbeLimit 'separated by ";"' tbcheck; do
  grep -qF "$word" README.txt || fail "README.txt does not say $word"
done
for exe in tarvik.exe tarvik64.exe; do
  sections=$("$objdump" -h "$exe") || fail "$exe is no program"
  if grep -q '\.debug' <<<"$sections"; then fail "$exe keeps its debug sections"; fi
done
# The 32-bit program must reach past 2 GB of address space for the largest table.
headers=$("$objdump" -p tarvik.exe) || fail "tarvik.exe is no program"
grep -q 'large address aware' <<<"$headers" || fail "tarvik.exe is not large-address aware"

# game EXE: the engine plays both sides for 16 plies in xboard mode, from the book at first.
game() {
  local exe=$1 line moves=0 booked=0
  coproc ENGINE { wine "$relay" "$exe" 2>/dev/null; }
  exec {to}>&"${ENGINE[1]}" {from}<&"${ENGINE[0]}"
  printf 'xboard\nprotover 2\nnew\npost\nst 0.05\ngo\n' >&$to
  while IFS= read -r -t 30 line <&$from; do
    line=${line%$'\r'}
    case $line in
      "book.bin: 7596 nodes") booked=1 ;;
      *" 0 0 0 0 "*"%"*) booked=$((booked + 1)) ;;  # a book move
      "move "*)
        moves=$((moves + 1))
        [ $moves -eq 16 ] && break
        echo go >&$to
        ;;
    esac
  done
  echo quit >&$to
  exec {to}>&-
  wait "$ENGINE_PID"
  local status=$?
  echo "$exe: $moves moves, $((booked - 1)) from the book, exit status $status"
  [ $moves -eq 16 ] || fail "$exe did not play 16 moves"
  [ $booked -ge 3 ] || fail "$exe did not load book.bin and play from it"
  [ $status -eq 0 ] || fail "$exe ended with status $status"
}
game tarvik64.exe
game tarvik.exe
[ $failed -eq 0 ] && echo "the package plays from an empty folder"
exit $failed

#!/usr/bin/env bash
# The engine under a real client: xboard's own match mode under Xvfb, with the engine behind polyglot
# (UCI to xboard adaptor) against itself through polyglot, against itself speaking xboard directly,
# and against an independent engine (fairymax, when installed). xboard checks every move and the
# clocks; the test fails on a game that does not end on the board (illegal move, time forfeit, a
# crash or a hang).
# Usage: real_client.sh ENGINE. Exits 77 (skipped) when xboard, polyglot or xvfb-run is missing.
set -uo pipefail
engine=$(readlink -f "${1:?usage: real_client.sh ENGINE}")
PATH=$PATH:/usr/games

for tool in xboard polyglot xvfb-run; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/tarvik_client_XXXXXX)
trap 'rm -rf "$work"' EXIT
# No book file beside the engine: its start-up must not read as a failed start to xboard.
cat >"$work/tarvik.ini" <<INI
[PolyGlot]
EngineCommand = $engine
EngineDir = $work
Log = true
LogFile = $work/polyglot.log
Resign = false
[Engine]
Hash = 16
INI

# Fairy-Max crashes now and then on "computer", which xboard sends to both programs of a match; the
# line is kept from it, and xboard's interrupts with it.
cat >"$work/fairymax.sh" <<'SH'
#!/bin/sh
trap '' INT
grep --line-buffered -v -x computer | fairymax "$@"
SH
chmod +x "$work/fairymax.sh"

failed=0
# match NAME SECOND-PROGRAM GAMES: plays GAMES games with the engine as first program.
match() {
  local name=$1 second=$2 games=$3 pgn="$work/$1.pgn"
  echo "== $name: $games games"
  if ! timeout 150 xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false -xponder \
      -fcp "polyglot $work/tarvik.ini" -fd "$work" -scp "$second" -sd "$work" \
      -matchGames "$games" -tc 0:05 -inc 0 -adjudicateDrawMoves 150 \
      -saveGameFile "$pgn" >"$work/$name.out" 2>&1; then
    echo "xboard did not finish the match"
    grep -v -e ALSA -e aplay "$work/$name.out"
    failed=1
    return
  fi
  grep -h 'final score' "$work/$name.out"
  local played endings
  played=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$pgn")
  endings=$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\|\*\) *$' "$pgn")
  echo "$endings"
  if [ "$played" -ne "$games" ]; then
    echo "expected $games finished games, found $played"
    failed=1
  fi
  if grep -q -i -e illegal -e forfeit -e 'on time' -e disconnect -e 'exit' -e crash -e false <<<"$endings"; then
    echo "a game did not end on the board"
    failed=1
  fi
}

match uci "polyglot $work/tarvik.ini" 2
match xboard "$engine" 2
if command -v fairymax >/dev/null; then
  match fairymax "$work/fairymax.sh" 2
fi

if [ "$failed" -ne 0 ]; then
  echo "--- end of the polyglot log"
  tail -40 "$work/polyglot.log"
  exit 1
fi
echo "real client: all games ended on the board"

#!/bin/sh
# Short match for CTest: the harness's own tests, then 4 games at 1 s + 0.1 s (2 over xboard against Fairy-Max,
# 2 over UCI against Stockfish). Usage: short_match.sh ENGINE [match.js options]
# Exit 77 (skip) when node, the peers or chess.js cannot be had.
here=$(cd "$(dirname "$0")" && pwd)
engine=${1:-${TARVIK:-}}
[ $# -gt 0 ] && shift

skip() { echo "SKIP: $*"; exit 77; }
[ -n "$engine" ] || { echo "usage: $0 ENGINE [match.js options]"; exit 2; }
[ -x "$engine" ] || { echo "not executable: $engine"; exit 2; }
command -v node >/dev/null 2>&1 || skip "node is not installed (apt-get install nodejs npm)"
for peer in /usr/games/fairymax /usr/games/stockfish; do
  [ -x "$peer" ] || skip "$peer is missing (apt-get install fairymax stockfish)"
done
if [ ! -f "$here/node_modules/chess.js/package.json" ]; then
  command -v npm >/dev/null 2>&1 || skip "npm is not installed and chess.js is missing"
  (cd "$here" && npm ci --no-audit --no-fund >/dev/null 2>&1) || skip "npm ci in tests/match failed"
fi

node --test "$here/harness_test.js" || exit 1

out=${MATCH_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/tarvik-short-match.XXXXXX")}
node "$here/match.js" --engine "$engine" --games 4 --tc 1+0.1 --pairings xboard:fairymax,uci:stockfish \
  --out "$out" "$@"
status=$?
echo "games, transcripts and summary in $out"
exit $status

#!/usr/bin/env bash
# The engine under a real client: xboard's own match mode under Xvfb, with the engine behind polyglot
# (UCI to xboard adaptor) against itself through polyglot, against itself speaking xboard directly,
# and against an independent engine (fairymax, when installed); Chess960 games (fischerandom); then games
# that xboard ends while the engine thinks, and xboard's analysis mode stepping through a game, directly
# and through polyglot; and a game in pychess, set up by its own configuration files.
# xboard checks every move and the clocks; the test fails on a game that does not end on the board
# (illegal move, time forfeit, a crash or a hang), on a move after the game's end, on a ping left
# unanswered and on a move played in analysis.
# Usage: real_client.sh ENGINE [SESSION...], the sessions being uci xboard fairymax claims ponder fischerandom
# analyze analyze-uci pychess knights multipv python-chess (all of them by default; CTest runs each as a
# test of its own, side by side).
# Exits 77 (skipped) when xboard, polyglot or xvfb-run is missing; the pychess game is left out when
# pychess or xdotool is.
set -uo pipefail
engine=$(readlink -f "${1:?usage: real_client.sh ENGINE [SESSION...]}")
shift
all_sessions=(uci xboard fairymax claims ponder fischerandom analyze analyze-uci pychess knights multipv python-chess)
sessions=("$@")
[ ${#sessions[@]} -gt 0 ] || sessions=("${all_sessions[@]}")
for session in "${sessions[@]}"; do
  [[ " ${all_sessions[*]} " == *" $session "* ]] || { echo "unknown session: $session (sessions: ${all_sessions[*]})"; exit 2; }
done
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

# An opponent that claims a draw 0.3 s after every third move, while the engine thinks: xboard
# (trusting claims) ends the game and tells the thinking engine, which must not move any more.
cat >"$work/claimer.sh" <<SH
#!/bin/bash
trap '' INT
moves=0
"$engine" | while IFS= read -r line; do
  printf '%s\\n' "\$line"
  case \$line in
    "move "*) moves=\$((moves + 1)); [ \$((moves % 3)) -eq 0 ] && sleep 0.3 && echo "1/2-1/2 {Draw claimed while the opponent thinks}" ;;
  esac
done
SH
chmod +x "$work/claimer.sh"

cat >"$work/game.pgn" <<'PGN'
[Event "analysis"]
[White "a"]
[Black "b"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *
PGN
LAST_FEN="r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"

failed=0 skipped=0
# Every "ping N" to the first program has its "pong N" in xboard's debug log (but one that xboard
# follows with "quit" at once, not waiting for it).
check_pings() {
  local unanswered
  unanswered=$(awk '/>first : ping / { waiting[$NF] = 1 } /<first : pong / { delete waiting[$NF] }
                    />first : quit/ { for (n in waiting) delete waiting[n] }
                    END { for (n in waiting) printf " %s", n }' "$1")
  if [ -n "$unanswered" ]; then
    echo "pings not answered:$unanswered"
    failed=1
  fi
}

# match NAME FIRST SECOND GAMES [XBOARD-OPTIONS...]: plays GAMES games, FIRST against SECOND.
match() {
  local name=$1 first=$2 second=$3 games=$4 pgn="$work/$1.pgn" log="$work/$1.debug"
  shift 4
  echo "== $name: $games games"
  if ! timeout 150 xvfb-run -a xboard -noGUI -xexit -saveSettingsOnExit false -xponder \
      -fcp "$first" -fd "$work" -scp "$second" -sd "$work" \
      -matchGames "$games" -tc 0:05 -inc 0 -adjudicateDrawMoves 150 "$@" \
      -saveGameFile "$pgn" -debug -nameOfDebugFile "$log" >"$work/$name.out" 2>&1; then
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
  check_pings "$log"
  # Between the result and the pong that follows it the first program says no move.
  if awk '/>first : result/ { over = 1 } over && /<first : move / { bad = 1 } /<first : pong/ { over = 0 }
          END { exit !bad }' "$log"; then
    echo "a move came after the game had ended"
    failed=1
  fi
}

# analysis NAME FIRST: xboard's analysis mode steps through game.pgn, a move a second.
# analysis NAME FIRST [XBOARD-OPTIONS...]
analysis() {
  local name=$1 first=$2 log="$work/$1.debug"
  shift 2
  echo "== $name: analysis of a game"
  timeout 60 xvfb-run -a sh -c 'xboard "$@" & pid=$!; sleep 12; kill $pid; wait $pid' xboard "$@" \
    -saveSettingsOnExit false -fcp "$first" -fd "$work" -initialMode AnalyzeFile \
    -loadGameFile "$work/game.pgn" -timeDelay 1 -debug -nameOfDebugFile "$log" >"$work/$name.out" 2>&1
  local moves thinking
  moves=$(grep -o '>first : [a-h][1-8][a-h][1-8]' "$log" | wc -l)
  thinking=$(grep -c '^[0-9]* <first : *[0-9]' "$log")
  echo "$moves moves sent, $thinking thinking lines"
  if [ "$moves" -ne 6 ] || [ "$thinking" -eq 0 ]; then
    echo "xboard did not step through the game under analysis"
    failed=1
  fi
  if grep -q '^[0-9]* <first : move ' "$log"; then
    echo "the engine moved in analysis"
    failed=1
  fi
  check_pings "$log"
}

# skip_without GUI: true, the session counted as skipped, when /usr/games/GUI or xdotool is missing.
skip_without() {
  if [ -x "/usr/games/$1" ] && command -v xdotool >/dev/null; then return 1; fi
  echo "== $1: skipped ($1 or xdotool is not installed)"
  skipped=$((skipped + 1))
}

# pychess_game: a game of one minute and one second a move in pychess, Tarvik (xboard protocol, its book beside it) against
# pychess's own engine. pychess is set up only through its own files (engines.json, config): the new
# game dialog opens with Tarvik as White, and one key starts the game; pychess saves it when it quits.
pychess_game() {
  local home="$work/pychess" dir="$work/pychess-engine"
  skip_without pychess && return
  echo "== pychess: 1 game at 1 minute + 1 s"
  mkdir -p "$home/.config/pychess" "$dir"
  [ -f "$(dirname "$engine")/book.bin" ] && cp "$(dirname "$engine")/book.bin" "$dir/"
  local own python
  python=$(sed -n '1s/^#! *//p' /usr/games/pychess)  # the interpreter pychess runs on
  own=$($python -c 'import os, pychess; print(os.path.dirname(pychess.__file__) + "/Players/PyChess.py")')
  cat >"$home/.config/pychess/engines.json" <<JSON
[{"name": "PyChess.py", "command": "$own", "protocol": "xboard", "vm_name": "python3", "vm_args": ["-u"],
  "recheck": true, "country": "dk", "comment": "", "level": 5},
 {"name": "Tarvik", "command": "$engine", "protocol": "xboard", "workingDirectory": "$dir",
  "recheck": true, "country": "", "comment": "", "level": 20}]
JSON
  # The players' lists hold Human, then the engines by name: Tarvik (2) against PyChess.py (1).
  cat >"$home/.config/pychess/config" <<CONF
[General]
show_tip_at_startup = False
dont_show_externals_at_startup = True
whiteplayercombobox = 2
blackplayercombobox = 1
blitzradio = True
ngblitz min = 1
ngblitz gain = 1
autosave = True
saveowngames = False
autosavepath = $work
autosaveformat = pychess-game
usesounds = False
analyzer_check = False
inv_analyzer_check = False
CONF
  # Until pychess ends the game (at most 270 s), then quit. The increment keeps pychess's own engine, in
  # Python, on its clock on a busy machine however long the game.
  # Without /usr/games on its PATH pychess finds no other engine to list before Tarvik.
  HOME=$home PATH=/usr/bin:/bin timeout 320 xvfb-run -a sh -c '/usr/games/pychess --no-version-check --log-debug &
    pid=$!; sleep 10
    xdotool key ctrl+n; sleep 3; xdotool key Return
    for i in $(seq 270); do sleep 1; grep -q "gamenanny.game_ended" "$HOME"/.local/share/pychess/*.log && break; done
    sleep 1; xdotool key ctrl+q; sleep 3; kill $pid' >"$work/pychess.out" 2>&1
  local pgn="$work/pychess-game.pgn" log
  log=$(ls "$home"/.local/share/pychess/*.log 2>/dev/null | xargs -r grep -l 'DEBUG: level 0 1 0' | head -1)
  if [ ! -s "$pgn" ] || ! grep -q '^\[White "Tarvik"\]' "$pgn"; then
    echo "pychess saved no game of Tarvik"
    failed=1
    return
  fi
  grep -h -e '^\[Result' -e '^\[Termination' -e '^\[PlyCount' "$pgn" | tr '\n' ' '
  echo
  if ! grep -q '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$pgn" || ! grep -q '^\[Termination "normal"\]' "$pgn"; then
    echo "the pychess game did not end on the board"
    failed=1
  fi
  # Tarvik's thinking reached pychess as thinking, never as a move or an error.
  if [ -n "$log" ] && grep -q -i "Tarvik.*\(illegal\|error (\)" "$log"; then
    echo "pychess reported an illegal move or an error from Tarvik"
    failed=1
  fi
}

# knights_game: knights plays the engine against itself over xboard (a minute a side) for 30 s, set up
# by its own configuration file; it has no field for the engine's folder. knights logs "No possible
# moves" for every line of the engine that it took for a move and could not play.
knights_game() {
  local home="$work/knights" log="$work/knights.log"
  skip_without knights && return
  echo "== knights: 30 s of a game at 1 minute"
  mkdir -p "$home/.config"
  cat >"$home/.config/knightsrc" <<CONF
[Protocols]
player1Protocol=XBoard
player2Protocol=XBoard
player1Program=Tarvik
player2Program=Tarvik
engineConfigurations=Tarvik:$engine:xboard
color=NoColor
[Time Control]
timeEnabled=true
timeLimit=1
timeIncrement=0
[Preferences]
playSounds=false
CONF
  # New game (its dialog holds the configuration), accepted with Return; the game runs until the kill.
  (cd "$work" && HOME=$home QT_LOGGING_RULES="log_knights.debug=true" timeout 90 xvfb-run -a \
    -s "-screen 0 1280x1024x24" sh -c '/usr/games/knights & pid=$!; sleep 6
      window=$(xdotool search --sync --onlyvisible --class knights | head -1)
      xdotool windowfocus --sync "$window" key ctrl+n; sleep 2; xdotool key Return; sleep 30
      kill -0 $pid || echo "knights ended by itself"; kill $pid') >"$log" 2>&1
  local moves misread
  moves=$(grep -c 'Move by ' "$log")
  misread=$(grep -c 'No possible moves' "$log")
  echo "$moves moves, $misread lines taken for moves"
  if [ "$moves" -lt 20 ] || [ "$misread" -ne 0 ] || grep -q "knights ended by itself" "$log"; then
    grep -m 5 'No possible moves' "$log"
    echo "the knights game did not go on without a line taken for a move"
    failed=1
  fi
}

# multipv_analysis: xboard's analysis with the engine's MultiPV option at 3 shows three lines a depth.
multipv_analysis() {
  analysis multipv "$engine" -firstOptions "MultiPV=3"
  local most
  most=$(grep -o '^[0-9]* <first : *[0-9][0-9]* ' "$work/multipv.debug" | sed 's/^[0-9]* //' | uniq -c |
    awk '$1 > most { most = $1 } END { print most + 0 }')
  echo "at most $most lines of one depth in a row"
  if [ "$most" -lt 3 ]; then
    echo "the analysis did not show three lines"
    failed=1
  fi
}

# python_chess: the library most match scripts and lichess-bot are built on plays 40 plies with the engine
# on both sides, eight threads, a node limit and a short time in turn: every move comes with a score, and
# the engine prints nothing the library does not expect. Its copy lies in shared/ beside the repository.
python_chess() {
  local here library
  here=$(cd "$(dirname "$0")/../.." && pwd)
  for library in "$here/../shared/clients/python-chess" /work/shared/clients/python-chess; do
    [ -f "$library/chess/engine.py" ] && break
  done
  if [ ! -f "$library/chess/engine.py" ]; then
    echo "== python-chess: skipped (no copy of python-chess found)"
    skipped=$((skipped + 1))
    return
  fi
  echo "== python-chess: 40 plies with 8 threads"
  if ! (cd "$work" && PYTHONPATH=$library timeout 120 python3 - "$engine" <<'PY'); then
import logging, sys
import chess, chess.engine
warnings = []
class Collect(logging.Handler):
    def emit(self, record):
        warnings.append(record.getMessage())
logging.getLogger("chess.engine").addHandler(Collect(level=logging.WARNING))
engine = chess.engine.SimpleEngine.popen_uci(sys.argv[1])
engine.configure({"Threads": 8, "OwnBook": False})
board = chess.Board()
for ply in range(40):
    limit = chess.engine.Limit(nodes=1000) if ply % 2 else chess.engine.Limit(time=0.05)
    result = engine.play(board, limit, info=chess.engine.INFO_SCORE)
    if result.move is None or "score" not in result.info:
        sys.exit(f"ply {ply}: move {result.move}, no score")
    board.push(result.move)
    if board.is_game_over():
        board = chess.Board()
engine.quit()
if warnings:
    sys.exit("python-chess warned: " + "; ".join(warnings[:3]))
print("every move came with a score")
PY
    echo "python-chess did not get a score with every move"
    failed=1
  fi
}

polyglot="polyglot $work/tarvik.ini"
# Both sides ponder ("hard"): every expected reply, hit or missed, must keep the game in step.
# Each search starts with its position as a comment: one that follows the engine's move before xboard
# says anything is a ponder search on the expected reply.
ponder_games() {
  match ponder "$engine" "$engine" 2 -ponderNextMove true
  local moves ponders
  read -r moves ponders < <(awk '/<first : move / { after = 1; moves++; next } />first : / { after = 0 }
    after && /<first : # [^ ]*\/[^ ]*\/[^ ]*\/[^ ]*\/[^ ]*\/[^ ]*\/[^ ]*\/[^ ]* [wb] / { ponders++; after = 0 }
    END { print moves + 0, ponders + 0 }' "$work/ponder.debug")
  echo "first program: $moves moves, pondered after $ponders"
  if [ "$ponders" -lt $((moves / 2)) ]; then
    echo "the engine did not ponder"
    failed=1
  fi
}

direct_analysis() {
  analysis analyze "$engine"
  if ! grep -q "^[0-9]* <first : # $LAST_FEN\$" "$work/analyze.debug"; then
    echo "the last position of the game was not analysed"
    failed=1
  fi
  if ! grep -q '^[0-9]* <first : stat01: ' "$work/analyze.debug"; then
    echo "no answer to \".\""
    failed=1
  fi
}

for session in "${sessions[@]}"; do
  case $session in
    uci) match uci "$polyglot" "$polyglot" 2 ;;
    xboard) match xboard "$polyglot" "$engine" 2 ;;
    fairymax)
      if command -v fairymax >/dev/null; then
        match fairymax "$polyglot" "$work/fairymax.sh" 2
      else
        echo "== fairymax: skipped (fairymax is not installed)"
        skipped=$((skipped + 1))
      fi
      ;;
    claims) match claims "$engine" "$work/claimer.sh" 3 -tc 0:30 -testClaims false ;;
    ponder) ponder_games ;;
    # Chess960 from xboard's random start positions: it sends castling as O-O, the engine answers king takes rook.
    fischerandom) match fischerandom "$engine" "$engine" 2 -variant fischerandom ;;
    analyze) direct_analysis ;;
    analyze-uci) analysis analyze-uci "$polyglot" ;;
    pychess) pychess_game ;;
    knights) knights_game ;;
    multipv) multipv_analysis ;;
    python-chess) python_chess ;;
  esac
done

if [ "$skipped" -eq ${#sessions[@]} ]; then
  exit 77
fi
if [ "$failed" -ne 0 ]; then
  echo "--- end of the polyglot log"
  [ -f "$work/polyglot.log" ] && tail -40 "$work/polyglot.log"
  exit 1
fi
echo "real client (${sessions[*]}): all games ended on the board, analysis followed the game without a move"

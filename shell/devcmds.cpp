/*
 * Carries out the console's commands for checking the engine: perft, the move list, the board, the
 * evaluation and its mirror test. Perft works on a copy of the game, while MirrorTestCommand sets
 * up its positions in the session's own board and puts the game back at the end.
 */
#include "shell/devcmds.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/perft.h"
#include "console/console.h"
#include "console/files.h"
#include "eval/selfcheck.h"
#include "shell/testcmds.h"
#include "shell/words.h"

void PerftCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  // ReadInt saturates, so a huge number is refused alike on both builds.
  int depth = words.size() < 2 ? 1 : ReadInt(words[1]);
  // One above the limit is enough for Perft to refuse the depth with its message, which stays in
  // one place.
  if (depth > PERFT_MAX_DEPTH + 1) depth = PERFT_MAX_DEPTH + 1;
  Perft(s, s.game, depth < 1 ? 1 : depth);
}

// Counts the leaves below each root move separately and prints them as it goes, so a wrong total
// can be narrowed down to one move.
void Perft(Session& s, const Board& game, int depth) {
  if (depth > PERFT_MAX_DEPTH) {
    OutF("perft: depth must be at most %d\n", PERFT_MAX_DEPTH);
    return;
  }
  if (depth < 1) depth = 1;
  Board work = game;
  std::vector<MoveList> buffers(PERFT_MAX_DEPTH + 1);
  MoveList* lists = buffers.data();
  int64_t start = NowMs();
  // The root loop reads this entry between calls of PerftCount, so the deeper plies must keep to
  // the lists below it.
  MoveList& list = lists[depth];
  GenAllMoves(list, work);
  Out("\n");
  uint64_t total = 0;
  char text[8];
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    // The generator may offer moves that MakeMove refuses. These are not counted and need no
    // UnmakeMove.
    if (!MakeMove(work, mv)) continue;
    uint64_t n = PerftCount(work, lists, depth - 1);
    UnmakeMove(work);
    total += n;
    OutF(" %s - %" PRIu64 "\n", MoveToText(mv, text), n);
    // Input is looked at between root moves only, so a typed "exit" waits for the count under way
    // to finish. It then ends the command without a total.
    if (InputAvailable()) {
      // Only "exit" is for the count; the command loop takes whatever else arrived, after it.
      std::string input;
      if (ReadCommandLine(s.protocol, input) != LINE_OK) continue;
      if (IsCommand(input.c_str(), "exit", 2)) return;
      s.pending.push_back(std::move(input));
    }
  }
  int64_t elapsed = NowMs() - start;
  OutF("\n Nodes: %" PRIu64 "\n", total);
  OutF(" Time:  %lf\n", double(elapsed) / 1000.0);
  // Under a millisecond the rate is taken over one, so it stays a finite number.
  OutF(" Knps:  %lf\n\n", double(total) / double(elapsed < 1 ? 1 : elapsed));
}

// Shows the generator's moves without trying them on the board, so the total may exceed the root
// moves that Perft counts.
void ListMoves(const Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  char text[8];
  for (int i = 0; i < list.size; i++) OutF("%s ", MoveToText(list.moves[i].mv, text));
  OutF(" -- total %d moves\n", list.size);
}

void Print(const Board& b) {
  Out("\n");
  for (Square sq = 0; sq < 64; sq++) {
    int p = b.board[sq];
    char letter[2] = {p == NOPIECE ? '-' : PIECE_LETTERS[p], '\0'};
    // The lowest bit of a piece is its colour; the empty square is ruled out first, as that bit
    // means nothing there.
    bool white = p != NOPIECE && (p & 1) == WHITE;
    Out(" ");
    if (white) Highlight(true);
    Out(letter);
    if (white) Highlight(false);
    if (Col(sq) == 7) Out("\n");
  }
  if (!b.undo.empty()) {
    Out("\n ");
    char text[8];
    for (const Undo& u : b.undo) OutF("%s ", MoveToText(u.mv, text));
    Out("\n ");
  }
  Out("\n");
}

void EvalCommand(const Board& b) {
  PawnTable pawns;
  OutF("eval = %d\n", FullScore(b, pawns));
}

// Compares the evaluation of each position in a file with that of its mirror image and stops at
// the first pair that differs.
void MirrorTestCommand(Session& s, const char* line) {
  Board& game = s.game;
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return;
  const char* name = words[1].c_str();
  std::string why;
  std::FILE* file = OpenRegularFile(name, false, why);
  if (!file) {
    OutF("Can't open file: %s%s\n", name, why.c_str());
    return;
  }
  // The early returns above come before the board is touched. From here on each path, the break
  // included, reaches the restoring line at the end.
  const Board kept = game;
  PawnTable pawns;
  std::string text;
  LineRead read;
  // Skipped lines are numbered too, so the reports match the line numbers of the file.
  for (int number = 1; (read = ReadFileLine(file, text)) != LINE_END; ++number) {
    if (read == LINE_TOO_LONG) {
      ReportLongFileLine(number, "skipped");
      continue;
    }
    if (!SetPlayablePosition(game, text.c_str(), s.chess960)) {
      ReportBadPosition(number, text.c_str(), "skipped");
      continue;
    }
    OutF("%s\n", text.c_str());
    MirrorScores scores = ScoreAndMirror(game, pawns);
    if (scores.original != scores.mirrored) {
      OutF("Incorrect evaluation:\n");
      OutF("e1 = %d\n", scores.original);
      OutF("e2 = %d\n", scores.mirrored);
      break;
    }
  }
  std::fclose(file);
  game = kept;
  OutF("\n");
}

#include "shell/devcmds.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/perft.h"
#include "console/console.h"
#include "eval/selfcheck.h"
#include "shell/words.h"

void PerftCommand(const char* line, const Board& game, Board& work, MoveList* lists) {
  std::vector<std::string> words = SplitWords(line);
  // ReadInt saturates, so a huge number is refused alike on both builds.
  int depth = words.size() < 2 ? 1 : ReadInt(words[1]);
  if (depth > PERFT_MAX_DEPTH + 1) depth = PERFT_MAX_DEPTH + 1;
  Perft(game, depth < 1 ? 1 : depth, work, lists);
}

void Perft(const Board& game, int depth, Board& work, MoveList* lists) {
  if (depth > PERFT_MAX_DEPTH) {
    OutF("perft: depth must be at most %d\n", PERFT_MAX_DEPTH);
    return;
  }
  if (depth < 1) depth = 1;
  work = game;
  int64_t start = NowMs();
  MoveList& list = lists[depth];
  GenAllMoves(list, work);
  Out("\n");
  uint64_t total = 0;
  char text[8];
  for (int i = 0; i < list.size; i++) {
    Move mv = list.moves[i].mv;
    if (!MakeMove(work, mv)) continue;
    uint64_t n = PerftCount(work, lists, depth - 1);
    UnmakeMove(work);
    total += n;
    OutF(" %s - %" PRIu64 "\n", MoveToText(mv, text), n);
    if (InputAvailable()) {
      char input[INPUT_LINE_SIZE];
      if (ReadInputLine(input) && IsCommand(input, "exit", 2)) return;
    }
  }
  int64_t elapsed = NowMs() - start;
  OutF("\n Nodes: %" PRIu64 "\n", total);
  OutF(" Time:  %lf\n", double(elapsed) / 1000.0);
  // Under a millisecond the rate is taken over one, so it stays a finite number.
  OutF(" Knps:  %lf\n\n", double(total) / double(elapsed < 1 ? 1 : elapsed));
}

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

void EvalCommand(const Board& b) { OutF("eval = %d\n", FullScore(b)); }

void MirrorTestCommand(const char* line, Board& game) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return;
  const char* name = words[1].c_str();
  std::FILE* file = std::fopen(name, "r");
  if (!file) {
    OutF("Can't open file: %s\n", name);
    return;
  }
  const Board kept = game;
  char text[INPUT_LINE_SIZE];
  while (std::fgets(text, sizeof text, file)) {
    // Only the last character goes: a CR LF line keeps its CR, which SetFEN reads past.
    size_t length = std::strlen(text);
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[length - 1] = '\0';
    OutF("%s\n", text);
    // A line too short for SetFEN leaves the board as the previous line left it, mirrored.
    SetFEN(game, text);
    MirrorScores scores = ScoreAndMirror(game);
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

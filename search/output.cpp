#include "search/output.h"

#include "board/notation.h"
#include "console/console.h"
#include "search/searcher.h"

namespace {

void PrintUciScore(int score) {
  if (score >= MATE_BOUND) {
    OutF(" mate %d", (MATE_SCORE - score) / 2 + 1);
  } else if (score <= -MATE_BOUND) {
    OutF(" mate -%d", (score + MATE_SCORE) / 2);
  } else {
    OutF(" cp %d", score);
  }
}

// The unprinted root line with the best score, the first among equals; the lines of this
// iteration fill the table from the front, so the first empty one ends the scan.
RootLine* BestUnprinted() {
  RootLine* pick = nullptr;
  for (RootLine& root : searcher.rootLines) {
    if (root.printed) continue;
    if (root.line.empty()) break;
    if (root.score <= -FULL_WINDOW) continue;
    if (pick == nullptr || root.rank > pick->rank || (root.rank == pick->rank && root.score > pick->score))
      pick = &root;
  }
  return pick;
}

// At a root the tables hold, a move's result is what they say, unless the search sees a mate.
int ShownScore(Move mv, int score) {
  if (score >= MATE_BOUND || score <= -MATE_BOUND) return score;
  for (const RankedMove& ranked : searcher.rootRanking.moves)
    if (ranked.mv == mv) return ranked.score;
  return score;
}

// Only with tables loaded, so that the lines keep their form without them.
void PrintTbHits() {
  if (TablebaseLargest() > 0) OutF(" tbhits %llu", (unsigned long long)searcher.tbHits);
}

void PrintInfoLines(int depth) {
  Searcher& s = searcher;
  int64_t elapsed = ElapsedMs();
  unsigned long long nodes = s.nodes;
  for (RootLine& root : s.rootLines) root.printed = false;
  for (int i = 1; i <= s.multiPV; i++) {
    RootLine* root = BestUnprinted();
    if (root == nullptr) break;  // no later i can find one either, however large multiPV is
    root->printed = true;
    OutF("info multipv %d depth %d score", i, depth);
    PrintUciScore(ShownScore(root->line[0], root->score));
    OutF(" time %lld nodes %llu", (long long)elapsed, nodes);
    if (elapsed > 0) OutF(" nps %llu", nodes / (unsigned long long)elapsed * 1000);
    PrintTbHits();
    Out(" pv ");
    for (Move mv : root->line) {
      char text[8];
      OutF("%s ", MoveToText(mv, text));
    }
    Out("\n");
  }
  if (elapsed >= 1) {
    OutF("info time %lld nodes %llu nps %llu", (long long)elapsed, nodes, nodes / (unsigned long long)elapsed * 1000);
    PrintTbHits();
    Out("\n");
  }
}

// The best line in SAN, played out on the search board (the root position) and taken back.
void PrintConsoleLine(int depth, int score, const char* marker) {
  Searcher& s = searcher;
  Board& b = s.board;
  OutF(" %2d %9d  %7d  %12llu  ", depth, score, int(ElapsedMs() / 10), (unsigned long long)s.nodes);
  int moveNo = b.ply / 2 + 1;
  int made = 0;
  for (int i = 0; i < int(s.bestLine.size()); i++) {
    Move mv = s.bestLine[i];
    if (b.side == WHITE) {
      OutF("%d. ", moveNo++);
    } else if (i == 0) {
      OutF("%d. ... ", moveNo++);
    }
    char san[16];
    Out(MoveToSAN(mv, b, san));
    if (!MakeMove(b, mv)) break;
    made++;
    if (InCheck(b)) {
      if (score + i == MATE_SCORE - 1 || score - i == 1 - MATE_SCORE) {  // the mate the score announces
        OutF("# {%c", score > 0 ? '+' : '-');
        OutF("Mate in %d}", i / 2 + 1);
      } else {
        Out("+");
      }
    }
    if (i == 0) Out(marker);
    Out(" ");
  }
  while (made-- > 0) UnmakeMove(b);
  Out("\n");
}

}  // namespace

void PrintThinking(int depth, int score, const char* marker) {
  // the strength pause, capped at the hard limit like the node throttle
  if (searcher.strengthLimited) ThrottleStrength();
  if (protocolMode == MODE_UCI) {
    PrintInfoLines(depth);
  } else {
    PrintConsoleLine(depth, searcher.bestLine.empty() ? score : ShownScore(searcher.bestLine[0], score), marker);
  }
}

void PrintCurrMove(Move mv, int number) {
  char text[8];
  OutF("info currmove %s currmovenumber %d\n", MoveToText(mv, text), number);
}

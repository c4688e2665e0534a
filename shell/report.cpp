#include "shell/report.h"

#include <algorithm>

#include "board/notation.h"
#include "console/console.h"

namespace {

// xboard's thinking follows post and nopost (an analysis always shows it); UCI's info lines and the
// console's are always shown.
bool ThinkingShown(const Session& s) { return s.protocol != MODE_XBOARD || s.xboardPost; }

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
const RootLine* BestUnprinted(const SearchThread& t, const bool* printed) {
  const RootLine* pick = nullptr;
  for (const RootLine& root : t.rootLines) {
    if (printed[&root - t.rootLines]) continue;
    if (root.line.empty()) break;
    if (root.score <= -FULL_WINDOW) continue;
    if (pick == nullptr || root.rank > pick->rank || (root.rank == pick->rank && root.score > pick->score))
      pick = &root;
  }
  return pick;
}

// After a failed window the move played is still that of the last line that ended inside one, or the
// move that failed high: that line leads, whole and with the bounded score, so that the last line a
// front end sees starts with the bestmove and the ponder move (the marker is the first line's only).
// Else the best unprinted root line.
const RootLine* NextLine(const SearchThread& t, bool* printed, const char* marker, int score, RootLine& played) {
  if (*marker && !t.bestLine.empty()) {
    played = RootLine{t.bestLine, score, RootRank(t.control.rootRanking, t.bestLine[0])};
    for (const RootLine& root : t.rootLines) {
      if (root.line.empty()) break;
      if (root.line[0] == t.bestLine[0]) printed[&root - t.rootLines] = true;
    }
    return &played;
  }
  const RootLine* root = BestUnprinted(t, printed);
  if (root != nullptr) printed[root - t.rootLines] = true;
  return root;
}

// Only with tables loaded, so that the lines keep their form without them.
void PrintTbHits(const SearchControl& c) {
  if (c.tablebases.largest > 0) OutF(" tbhits %llu", (unsigned long long)TotalTbHits(c));
}

// A failed aspiration window ("!" above it, "?" below) bounds the score of the best line only.
void PrintInfoLines(const SearchThread& t, int depth, int score, const char* marker) {
  const SearchControl& c = t.control;
  int64_t elapsed = ElapsedMs(c);
  unsigned long long nodes = TotalNodes(t);
  bool printed[ROOT_LINES] = {};
  RootLine played;
  for (int i = 1; i <= c.options.multiPV; i++) {
    const RootLine* root = NextLine(t, printed, i == 1 ? marker : "", score, played);
    if (root == nullptr) break;  // no later i can find one either, however large multiPV is
    OutF("info multipv %d depth %d seldepth %d score", i, depth, t.selDepth);
    PrintUciScore(ShownScore(c.rootRanking, root->line[0], root->score));
    if (i == 1 && *marker) Out(*marker == '!' ? " lowerbound" : " upperbound");
    OutF(" time %lld nodes %llu", (long long)elapsed, nodes);
    if (elapsed > 0) OutF(" nps %llu", nodes / (unsigned long long)elapsed * 1000);
    OutF(" hashfull %d", Hashfull(c.table));
    PrintTbHits(c);
    Out(" pv ");
    for (Move mv : root->line) {
      char text[8];
      OutF("%s ", MoveToText(mv, text));
    }
    Out("\n");
  }
  if (elapsed >= 1) {
    OutF("info time %lld nodes %llu nps %llu", (long long)elapsed, nodes, nodes / (unsigned long long)elapsed * 1000);
    PrintTbHits(c);
    Out("\n");
  }
}

// xboard's scale for mates: 100000 + N for a mate in N moves, -100000 - N when mated in N.
int XboardScore(ProtocolMode mode, int score) {
  if (mode != MODE_XBOARD) return score;
  if (score >= MATE_BOUND) return 100000 + (MATE_SCORE - score) / 2 + 1;
  if (score <= -MATE_BOUND) return -100000 - (score + MATE_SCORE) / 2;
  return score;
}

// A line in SAN, played out on the search board (the root position) and taken back.
void PrintConsoleLine(ProtocolMode mode, const SearchThread& t, const std::vector<Move>& line, int depth, int score,
                      const char* marker) {
  Board b = t.board;
  OutF(" %2d %9d  %7d  %12llu  ", depth, XboardScore(mode, score), int(ElapsedMs(t.control) / 10),
       (unsigned long long)TotalNodes(t));
  int moveNo = b.ply / 2 + 1;
  for (int i = 0; i < int(line.size()); i++) {
    Move mv = line[i];
    if (b.side == WHITE) {
      OutF("%d. ", moveNo++);
    } else if (i == 0) {
      OutF("%d. ... ", moveNo++);
    }
    char san[16];
    Out(MoveToSAN(mv, b, san));
    if (!MakeMove(b, mv)) break;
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
  Out("\n");
}

}  // namespace

// A GUI may read an xboard line it does not know as a move (knights took the FEN's en-passant square
// for one, comment or not): there the position is a comment of the posted thinking.
void ProtocolReporter::Started(const SearchThread& t) {
  if (session.protocol == MODE_UCI) return;
  char fen[128];
  if (session.protocol == MODE_XBOARD) {
    if (ThinkingShown(session) || t.control.searchMode == SEARCH_ANALYZE) OutF("# %s\n", FEN(t.board, fen));
  } else {
    OutF("\n%s\n\n", FEN(t.board, fen));
  }
}

void ProtocolReporter::BookMove(const SearchThread&, const std::string& listing) {
  if (session.protocol == MODE_UCI) {
    OutF("info string book %s\n", listing.c_str());
  } else if (ThinkingShown(session)) {
    OutF(" 0 0 0 0      (%s)\n", listing.c_str());
  }
}

void ProtocolReporter::Iteration(SearchThread& t, int depth, int score, const char* marker) {
  if (ThinkingShown(session) || t.control.searchMode == SEARCH_ANALYZE) PrintThinking(session, t, depth, score, marker);
}

void ProtocolReporter::CurrentMove(const SearchThread&, Move mv, int number) {
  if (session.protocol == MODE_UCI) PrintCurrMove(mv, number);
}

void PrintThinking(const Session& s, const SearchThread& t, int depth, int score, const char* marker) {
  if (s.protocol == MODE_UCI) {
    PrintInfoLines(t, depth, score, marker);
    return;
  }
  // With several lines wanted the best root lines come one a line, as xboard shows them; a failed
  // window bounds the first.
  const SearchControl& c = t.control;
  bool printed[ROOT_LINES] = {}, shown = false;
  RootLine played;
  for (int i = 1; i <= c.options.multiPV && c.options.multiPV > 1; i++) {
    const RootLine* root = NextLine(t, printed, i == 1 ? marker : "", score, played);
    if (root == nullptr) break;
    shown = true;
    PrintConsoleLine(s.protocol, t, root->line, depth, ShownScore(c.rootRanking, root->line[0], root->score),
                     i == 1 ? marker : "");
  }
  if (shown) return;
  PrintConsoleLine(s.protocol, t, t.bestLine, depth,
                   t.bestLine.empty() ? score : ShownScore(c.rootRanking, t.bestLine[0], score), marker);
}

void PrintCurrMove(Move mv, int number) {
  char text[8];
  OutF("info currmove %s currmovenumber %d\n", MoveToText(mv, text), number);
}

void Answer(const Session& s, const SearchResult& result, Board& game, bool namePonder) {
  switch (result.gameOver) {
    case GAME_MATED:
      Out(game.side == WHITE ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
      break;
    case GAME_STALEMATE:
      Out("1/2-1/2 {Draw: stalemate}\n");
      break;
    case GAME_DEAD:
      Out("1/2-1/2 {Draw: material}\n");
      break;
    case GAME_NOT_OVER:
      break;
  }
  char text[8];
  // No empty line under UCI: a front end warns of each one.
  if (result.best == 0) {
    if (s.protocol == MODE_UCI) Out("bestmove 0000\n");
    return;
  }
  if (s.protocol == MODE_UCI) {
    OutF("bestmove %s", MoveToText(result.best, text));
    if (namePonder && result.reply != 0) OutF(" ponder %s", MoveToText(result.reply, text));
    Out("\n");
  } else {
    Highlight(true);
    OutF("\nmove %s\n\n", MoveToText(result.best, text));
    Highlight(false);
  }
  MakeMove(game, result.best);
}

void Tell(const Session& s, const std::string& text, bool popUp) {
  const char* xboard = popUp ? "telluser " : "# ";
  const char* prefix = s.protocol == MODE_UCI ? "info string " : s.protocol == MODE_XBOARD ? xboard : "";
  OutF("%s%s\n", prefix, text.c_str());
}

void SayTablebases(const Session& s, const TablebaseLoad& load) {
  for (const std::string& line : load.lines) Tell(s, "Syzygy tablebases: " + line, !load.noFolder);
}

bool ResizeHash(const Session& s, TransTable& table, double megabytes) {
  if (Resize(table, megabytes)) {
    if (s.protocol != MODE_UCI) {
      // To xboard only a comment: a GUI may read any other line as a move or a command.
      OutF("%smain hash: %8ld nodes = ", s.protocol == MODE_XBOARD ? "# " : "", long(table.count));
      OutF("%lf MB\n", double(table.count) * 24 / 1048576.0);
    }
    return true;
  }
  OutF("%smain hash: %lf MB not available, keeping %ld nodes\n", s.protocol == MODE_UCI ? "info string " : "",
       megabytes, long(table.count));
  return false;
}

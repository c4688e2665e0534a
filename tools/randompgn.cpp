// Writes PGN games of random legal play, for the book import's fixture and its speed measurement.
// Not part of the engine build; from the project root, after building tarvik_board64 in BUILD:
//   g++ -O2 -std=c++20 -I. tools/randompgn.cpp BUILD/libtarvik_board64.a
//       BUILD/libtarvik_console64.a -o randompgn
//   ./randompgn GAMES SEED [real|server] > games.pgn
// With "real" the games carry what PGN found in the wild carries: comments (also over several lines),
// nested variations, NAGs, annotation marks, black move numbers, CR LF endings, games without tags,
// a line longer than 4096 characters, and no line feed at the end of the file.
// With "server" they look like a game server's export: a dozen tags, the whole movetext on one
// line, a clock comment after every move (an evaluation too in some games) and "12..." before
// every Black move.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/notation.h"

namespace {

uint64_t state = 1;

uint32_t Next(uint32_t bound) {  // xorshift64*, independent of the engine's generator
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32) % bound;
}

bool Chance(int percent) { return int(Next(100)) < percent; }

std::vector<Move> LegalMoves(Board& b) {
  MoveList list;
  GenAllMoves(list, b);
  std::vector<Move> legal;
  for (int i = 0; i < list.size; i++) {
    if (!MakeMove(b, list.moves[i].mv)) continue;
    UnmakeMove(b);
    legal.push_back(list.moves[i].mv);
  }
  return legal;
}

// SAN with the check or mate mark a PGN writer adds.
std::string MarkedSAN(Move mv, Board& b) {
  char san[16];
  std::string text = MoveToSAN(mv, b, san);
  MakeMove(b, mv);
  if (InCheck(b)) text += LegalMoves(b).empty() ? "#" : "+";
  UnmakeMove(b);
  return text;
}

const char* const COMMENT_WORDS[] = {"a",      "sharp",  "idea",    "White", "Black", "is",   "better", "with",
                                     "the",    "pair",   "bishops", "worse", "threat", "here", "Deep",  "line",
                                     "novelty", "played", "before",  "slow",  "strong", "and",  "plan",   "Qe2"};

std::string Comment(int words) {
  std::string text = "{";
  for (int i = 0; i < words; i++) {
    if (i > 0) text += " ";
    text += COMMENT_WORDS[Next(sizeof COMMENT_WORDS / sizeof COMMENT_WORDS[0])];
  }
  return text + "}";
}

const char* const NAGS[] = {"$1", "$2", "$6", "$14", "$18", "$146"};
const char* const MARKS[] = {"!", "?", "!!", "?!", "!?"};
const char* const RESULTS[] = {"1-0", "0-1", "1/2-1/2", "*"};

// A short random line from the position, as a variation in parentheses; it may hold variations
// of its own, each an alternative to the move before it.
std::string Variation(Board& b, int depth, bool real) {
  std::string text = "(";
  int played = 0;
  bool resumeBlack = true;
  for (int i = 0; i < 1 + int(Next(4)); i++) {
    std::vector<Move> legal = LegalMoves(b);
    if (legal.empty()) break;
    Move mv = legal[Next(legal.size())];
    if (b.side == WHITE) text += std::to_string(b.ply / 2 + 1) + ". ";
    else if (resumeBlack) text += std::to_string(b.ply / 2 + 1) + "... ";
    text += MarkedSAN(mv, b) + " ";
    resumeBlack = real && depth < 2 && Chance(15);
    if (resumeBlack) text += Variation(b, depth + 1, real) + " ";
    MakeMove(b, mv);
    played++;
  }
  while (played-- > 0) UnmakeMove(b);
  if (text.back() == ' ') text.pop_back();
  return text + ")";
}

void WriteGame(int number, bool real, std::string& out) {
  const char* eol = real && Chance(30) ? "\r\n" : "\n";
  bool longLine = real && number == 3;
  if (!real || Chance(85)) {
    out += "[Event \"Random game " + std::to_string(number) + "\"]" + eol;
    out += std::string("[Site \"?\"]") + eol + "[Round \"" + std::to_string(number) + "\"]" + eol;
    out += std::string("[White \"Engine A\"]") + eol + "[Black \"Engine B\"]" + eol + eol;
  }
  Board b;
  SetInitial(b);
  std::string line;
  auto emit = [&](const std::string& word) {
    if (!longLine && !line.empty() && line.size() + word.size() > 79) {
      out += line + eol;
      line.clear();
    }
    if (!line.empty()) line += " ";
    line += word;
  };
  if (real && Chance(10)) emit(Comment(3));
  int plies = 10 + int(Next(110));
  bool spaced = real && Chance(40);  // "1. e4" rather than "1.e4"
  bool resumeBlack = false;
  for (int i = 0; i < plies; i++) {
    std::vector<Move> legal = LegalMoves(b);
    if (legal.empty()) break;
    Move mv = legal[Next(legal.size())];
    std::string san = MarkedSAN(mv, b);
    if (real && Chance(5)) san += MARKS[Next(5)];
    std::string number = std::to_string(b.ply / 2 + 1);
    if (b.side == WHITE) {
      if (spaced) {
        emit(number + ".");
        emit(san);
      } else {
        emit(number + "." + san);
      }
    } else {
      if (resumeBlack) emit(number + "...");
      emit(san);
    }
    resumeBlack = false;
    if (real && Chance(6)) emit(NAGS[Next(6)]);
    if (real && (Chance(8) || (longLine && i == 0))) {
      std::string comment = Comment(longLine && i == 0 ? 700 + int(Next(200)) : 1 + int(Next(14)));
      emit(comment);
      resumeBlack = true;
    }
    if (real && i > 0 && Chance(6)) {
      emit(Variation(b, 0, real));
      resumeBlack = true;
    }
    MakeMove(b, mv);
  }
  emit(RESULTS[Next(4)]);
  out += line + eol + eol;
}

std::string Clock(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

void WriteServerGame(int number, std::string& out) {
  const char* result = RESULTS[Next(3)];
  int elo[2] = {1200 + int(Next(1500)), 1200 + int(Next(1500))};
  out += "[Event \"Rated Blitz game\"]\n[Site \"?\"]\n[Date \"2024.01.01\"]\n";
  out += "[White \"player" + std::to_string(2 * number) + "\"]\n[Black \"player" + std::to_string(2 * number + 1) +
         "\"]\n";
  out += std::string("[Result \"") + result + "\"]\n[UTCDate \"2024.01.01\"]\n[UTCTime \"12:00:00\"]\n";
  out += "[WhiteElo \"" + std::to_string(elo[0]) + "\"]\n[BlackElo \"" + std::to_string(elo[1]) + "\"]\n";
  out += "[ECO \"A00\"]\n[Opening \"Random Opening\"]\n[TimeControl \"180+0\"]\n[Termination \"Normal\"]\n\n";
  Board b;
  SetInitial(b);
  bool evals = Chance(20);
  int clock[2] = {180, 180};
  int centipawns = 20;
  int plies = 20 + int(Next(140));
  for (int i = 0; i < plies; i++) {
    std::vector<Move> legal = LegalMoves(b);
    if (legal.empty()) break;
    Move mv = legal[Next(legal.size())];
    std::string number = std::to_string(b.ply / 2 + 1);
    out += number + (b.side == WHITE ? ". " : "... ") + MarkedSAN(mv, b) + " { ";
    clock[b.side] = std::max(0, clock[b.side] - int(Next(6)));
    if (evals) {
      centipawns += int(Next(41)) - 20;
      char eval[32];
      std::snprintf(eval, sizeof eval, "[%%eval %.2f] ", centipawns / 100.0);
      out += eval;
    }
    out += "[%clk " + Clock(clock[b.side]) + "] } ";
    MakeMove(b, mv);
  }
  out += std::string(result) + "\n\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: randompgn GAMES SEED [real|server]\n");
    return 1;
  }
  int games = std::atoi(argv[1]);
  state = std::strtoull(argv[2], nullptr, 10) * 2 + 1;
  bool real = argc > 3 && std::strcmp(argv[3], "real") == 0;
  bool server = argc > 3 && std::strcmp(argv[3], "server") == 0;
  InitBitboards();
  InitHashKeys();
  std::string out;
  for (int i = 1; i <= games; i++) {
    if (server)
      WriteServerGame(i, out);
    else
      WriteGame(i, real, out);
    if (out.size() > (1 << 20)) {  // a large file streams out instead of filling memory
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  if (real) {
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

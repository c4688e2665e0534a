// Writes PGN games of random legal play, for the book import's fixture and its speed measurement.
// Not part of the engine build; from the project root, after building tarvik_board64 in BUILD:
//   g++ -O2 -std=c++20 -I. tools/randompgn.cpp BUILD/libtarvik_board64.a
//       BUILD/libtarvik_shell_console64.a -o randompgn
//   ./randompgn GAMES SEED [real] > games.pgn
// With "real" the games carry what PGN found in the wild carries: comments (also over several lines),
// nested variations, NAGs, annotation marks, black move numbers, CR LF endings, games without tags,
// a line longer than 4096 characters, and no line feed at the end of the file.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: randompgn GAMES SEED [real]\n");
    return 1;
  }
  int games = std::atoi(argv[1]);
  state = std::strtoull(argv[2], nullptr, 10) * 2 + 1;
  bool real = argc > 3 && std::strcmp(argv[3], "real") == 0;
  InitBitboards();
  InitHashKeys();
  std::string out;
  for (int i = 1; i <= games; i++) WriteGame(i, real, out);
  if (real) {
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

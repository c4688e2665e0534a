// Positions no game reaches, set from FEN: nothing may crash, read or write out of bounds, or break the
// board's invariants, whatever the generators produce from them and whatever is made and unmade.
#include <random>
#include <sstream>

#include "board/notation.h"
#include "board_helpers.h"

namespace {

bool OneKingEach(const Board& b) { return b.count[KW] == 1 && b.count[KB] == 1; }

// Makes every generated move to the given depth; at each node checks the invariants, MakeMove's verdict
// against IsLegal, and that unmaking restores the position exactly; at the root also the text forms.
// King squares are checked only below a root with one king of each colour.
void Exercise(Board& b, int depth, bool root = true, bool kings = true) {
  if (root) kings = OneKingEach(b);
  ASSERT_TRUE(Consistent(b, kings));
  char text[16], fen[100];
  ASSERT_LT(strlen(FEN(b, fen)), sizeof fen);
  MoveList lists[4];
  GenAllMoves(lists[0], b);
  GenCaptures(lists[1], b);
  GenChecks(lists[1], b);
  GenCheckEvasions(lists[2], b);
  lists[3].size = 0;
  GenChecks(lists[3], b);
  InCheck(b);
  IsRepetition(b);
  IsDrawByMaterial(b);
  for (const MoveList& list : lists) {
    ASSERT_LE(list.size, MAX_MOVES);
    for (int i = 0; i < list.size; i++) {
      Move mv = list.moves[i].mv;
      if (root) {
        ASSERT_LE(strlen(MoveToSAN(mv, b, text)), 7u);
      }
      Board before = b;
      bool verdict = IsLegal(b, mv);
      bool accepted = MakeMove(b, mv);
      ASSERT_EQ(verdict, accepted) << FenOf(before) << " " << MoveToText(mv, text);
      if (accepted) {
        ASSERT_TRUE(Consistent(b, kings)) << "after " << MoveToText(mv, text);
        if (depth > 1 && &list == &lists[0]) Exercise(b, depth - 1, false, kings);
        UnmakeMove(b);
      }
      ASSERT_TRUE(SamePosition(b, before, true, kings)) << MoveToText(mv, text);
      ASSERT_EQ(b.undo.size(), before.undo.size());
      ASSERT_EQ(b.fifty, before.fifty);
    }
  }
  if (root)
    for (const char* typed : {"e4", "O-O", "e1g1", "Qxh8", "a7a8q"}) MoveFromText(typed, b);
  Board mirrored = b;
  Mirror(mirrored);
  ASSERT_TRUE(Consistent(mirrored, kings));
}

// The FEN text with its castling field (the third) replaced.
std::string WithoutCastling(const std::string& fen) {
  std::istringstream words(fen);
  std::string word, out;
  for (int i = 0; words >> word; i++) out += (i ? " " : "") + (i == 2 ? std::string("-") : word);
  return out;
}

std::string FirstTwoFields(const std::string& fen) {
  std::istringstream words(fen);
  std::string placement, side;
  words >> placement >> side;
  return side.empty() ? placement : placement + " " + side;
}

void ExerciseFEN(const std::string& fen, int depth, bool chess960 = false) {
  Board b;
  if (!SetFEN(b, fen.c_str(), chess960)) {
    // Only a short text, a placement or side that is malformed, or Chess960 rights that no rook and
    // king on the first rank can have, is refused.
    Board probe;
    if (SetFEN(probe, FirstTwoFields(fen).c_str(), chess960)) {
      ASSERT_TRUE(SetFEN(b, WithoutCastling(fen).c_str(), chess960)) << fen;
    }
    return;
  }
  Exercise(b, depth);
  Board again;
  ASSERT_TRUE(SetFEN(again, FenOf(b).c_str(), chess960)) << FenOf(b);
  ASSERT_TRUE(SamePosition(b, again, false, OneKingEach(b))) << fen;
}

}  // namespace

TEST(HostileFen, TableOfCases) {
  const std::string CASES[] = {
      "",
      "8/8",
      std::string(5000, 'Q'),
      std::string(5000, '/') + " w KQkq e3 1 1",
      std::string(5000, '8'),
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 " + std::string(5000, 'x'),
      "8/8/8/8/8/8/8/8 w KQkq - 0 1",             // no kings, all rights
      "4k3/8/8/8/8/8/8/8 w - - 0 1",              // no White king
      "8/8/8/8/8/8/8/4K3 b - - 0 1",              // no Black king
      "PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1",  // pawns on their last ranks
      "PPPPPPPP/8/8/8/8/8/8/pppppppp b - - 0 1",
      "pppppppp/8/8/4k3/8/8/8/PPPPKPPP w - - 0 1",  // pawns on the wrong back ranks
      "pppppppp/8/8/4k3/8/8/8/PPPPKPPP b - - 0 1",
      "rnbqkbnr/rnbqkbnr/rnbqkbnr/rnbqkbnr/RNBQKBNR/RNBQKBNR/RNBQKBNR/RNBQKBNR w KQkq e6 0 1",  // every square
      "KKKKKKKK/kkkkkkkk/KKKKKKKK/kkkkkkkk/8/8/8/8 b KQkq - 0 1",
      "QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1",  // more than 256 moves
      "qqqqqqqq/q6q/q6q/q2kK2q/Q6Q/Q6Q/Q6Q/QQQQQQQQ b - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",      // rights without rooks
      "r3k2r/8/8/8/8/8/8/r3K2r w KQkq - 0 1",  // enemy rooks on the corners
      "4k2K/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   // two White kings
      "4k3/8/8/3pP3/8/8/8/4K3 w - a8 0 1",     // en passant on the back rank
      "4k3/8/8/3pP3/8/8/8/4K3 w - d1 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 b - h8 0 1",
      "4k3/8/8/8/8/8/8/4K3 b - a1 0 1",
      "4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1",     // nobody passed
      "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1",  // the target is occupied
      "4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1",  // a push onto the named square
      "4k3/8/8/8/8/8/4P3/4K3 w - e4 0 1",
      "4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1",  // named for the side to move
      "4k3/1P6/8/8/8/8/8/4K3 w - a8 0 1",
      "4k3/8/8/8/8/8/1p6/4K3 b - c1 0 1",
      "4k3/8/8/8/8/8/p7/1P2K3 b - b3 0 1",
      "\x80\xff\x01/\xfe KQ\xff e3 1 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -99999999999999999999 99999999999999999999",
  };
  for (const std::string& fen : CASES) {
    SCOPED_TRACE(fen.substr(0, 80));
    ExerciseFEN(fen, 2);
  }
}

TEST(HostileFen, RandomTexts) {
  std::mt19937 random(99);
  const char ALPHABET[] = "PNBRQKpnbrqk12345678/ wbKQkq-abcdefgh0123456789 x";
  const int TEXTS = SANITIZED ? 300 : 2000;
  for (int n = 0; n < TEXTS; n++) {
    std::string fen(random() % 120, ' ');
    for (char& c : fen) c = random() % 8 == 0 ? char(random() % 256) : ALPHABET[random() % (sizeof ALPHABET - 1)];
    SCOPED_TRACE(fen);
    ExerciseFEN(fen, 1);
    ExerciseFEN(fen, 1, true);
  }
}

// Random piece placements with random castling rights and en-passant squares, the fields the generators
// have to distrust.
TEST(HostileFen, RandomPlacements) {
  std::mt19937 random(7);
  const char PIECES[] = "PNBRQKpnbrqk";
  const int POSITIONS = SANITIZED ? 400 : 1500;
  for (int n = 0; n < POSITIONS; n++) {
    int density = 2 + random() % 30;
    std::string placement;
    for (int row = 0; row < 8; row++) {
      for (int col = 0; col < 8; col++) placement += int(random() % 64) < density ? PIECES[random() % 12] : '1';
      if (row < 7) placement += '/';
    }
    // Kings and rooks on their home squares often, so the castling paths are taken.
    if (random() % 2) placement[4] = 'k', placement[0] = 'r', placement[7] = 'r';
    if (random() % 2) placement[63 + 4] = 'K', placement[63] = 'R', placement[70] = 'R';
    std::string castling;
    for (char c : std::string("KQkq"))
      if (random() % 2) castling += c;
    char ep[3] = {char('a' + random() % 8), char('1' + random() % 8), 0};
    std::string fen = placement + (random() % 2 ? " w " : " b ") + (castling.empty() ? "-" : castling) + " " +
                      (random() % 4 ? ep : "-") + " 0 1";
    SCOPED_TRACE(fen);
    ExerciseFEN(fen, 2);
  }
}

// Chess960 rights over random first ranks: kings anywhere, rooks on either side or missing, rights
// as rook files or as KQkq.
TEST(HostileFen, RandomChess960Rights) {
  std::mt19937 random(960);
  const char PIECES[] = "PNBRQKpnbrqk";
  const char RIGHTS[] = "KQkqABCDEFGHabcdefgh";
  const int POSITIONS = SANITIZED ? 300 : 1200;
  for (int n = 0; n < POSITIONS; n++) {
    std::string rows[8];
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++) rows[row] += row != 0 && row != 7 && random() % 6 ? '1' : PIECES[random() % 12];
    for (int col = 0; col < 8; col++) {  // first ranks of kings and rooks mostly
      if (random() % 3) rows[0][col] = random() % 3 ? 'r' : 'k';
      if (random() % 3) rows[7][col] = random() % 3 ? 'R' : 'K';
    }
    std::string fen = rows[0];
    for (int row = 1; row < 8; row++) fen += "/" + rows[row];
    std::string castling;
    for (int i = random() % 5; i > 0; i--) castling += RIGHTS[random() % (sizeof RIGHTS - 1)];
    fen += std::string(random() % 2 ? " w " : " b ") + (castling.empty() ? "-" : castling) + " - 0 1";
    SCOPED_TRACE(fen);
    ExerciseFEN(fen, 2, true);
  }
}

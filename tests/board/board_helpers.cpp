/*
 * Sets up and inspects boards for the board tests. A GoogleTest environment fills the lookup
 * tables before the first test runs, so boards belong inside tests and not in static initialisers.
 * Boards then come from FEN text, go forward by moves given as text, and are checked against their
 * own piece array or against another board. The checks return an AssertionResult carrying the FEN
 * and the first field that differs.
 */
#include "board_helpers.h"

#include "board/notation.h"

namespace {

struct TablesEnvironment : testing::Environment {
  void SetUp() override {
    InitBitboards();
    InitHashKeys();
  }
};
// Initialising this variable registers the environment before main runs. GoogleTest takes
// ownership and deletes the object, so it has to come from new.
[[maybe_unused]] testing::Environment* const tables = testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace

Board FromFEN(const char* fen) {
  Board b;
  EXPECT_TRUE(SetFEN(b, fen)) << fen;
  return b;
}

std::string FenOf(const Board& b) {
  char buffer[100];
  return FEN(b, buffer);
}

// An ASSERT returns from Play alone: the calling test goes on, with the moves before the bad one
// still made.
void Play(Board& b, std::initializer_list<const char*> moves) {
  for (const char* text : moves) {
    Move mv = MoveFromText(text, b);
    ASSERT_NE(mv, 0u) << text << " in " << FenOf(b);
    ASSERT_TRUE(MakeMove(b, mv)) << text;
  }
}

testing::AssertionResult Consistent(const Board& b, bool kings) {
  if (const char* field = Inconsistency(b, kings)) return testing::AssertionFailure() << FenOf(b) << ": " << field;
  return testing::AssertionSuccess();
}

testing::AssertionResult SamePosition(const Board& a, const Board& b, bool withCastled, bool kings) {
  std::string fa = FenOf(a), fb = FenOf(b);
  auto differs = [&](const char* what) { return testing::AssertionFailure() << what << ": " << fa << " | " << fb; };
  for (int sq = 0; sq < 64; sq++)
    if (a.board[sq] != b.board[sq]) return differs("board");
  for (int p = 0; p < 14; p++)
    if (a.bits[p] != b.bits[p] || a.count[p] != b.count[p]) return differs("bits or count");
  for (int c = 0; c < 2; c++)
    if (a.occ[c] != b.occ[c] || (kings && a.king[c] != b.king[c]) || a.material[c] != b.material[c] ||
        a.pieceWeight[c] != b.pieceWeight[c])
      return differs("occ, king, material or pieceWeight");
  // The low four bits are the castling rights, 15 when all four stand. The bits above them record
  // castling already done, which a FEN cannot carry.
  int castleMask = withCastled ? 0xFF : 0x0F;
  if ((a.castlings & castleMask) != (b.castlings & castleMask)) return differs("castlings");
  if (a.ep != b.ep || a.side != b.side) return differs("ep or side");
  if (a.hash != b.hash || a.pawnHash != b.pawnHash) return differs("hash or pawnHash");
  // Key takes in the whole castlings value, so it would differ wherever only the castled bits do.
  if (withCastled && Key(a) != Key(b)) return differs("Key");
  return testing::AssertionSuccess();
}

std::vector<std::string> MoveTexts(const MoveList& list) {
  std::vector<std::string> texts;
  char text[8];
  for (int i = 0; i < list.size; i++) texts.emplace_back(MoveToText(list.moves[i].mv, text));
  return texts;
}

std::string JoinedMoves(const MoveList& list) {
  std::string joined;
  for (const std::string& text : MoveTexts(list)) joined += (joined.empty() ? "" : " ") + text;
  return joined;
}

std::string TestDataPath(const char* name) {
  std::string here = __FILE__;
  // Without a slash, npos + 1 wraps to 0 and the bare name is returned.
  return here.substr(0, here.find_last_of('/') + 1) + name;
}

uint64_t SlowPerft(Board& b, int depth) {
  if (depth == 0) return 1;
  MoveList list;
  GenAllMoves(list, b);
  uint64_t total = 0;
  for (int i = 0; i < list.size; i++) {
    // A refused move leaves the board as it was, so it must not be unmade.
    if (!MakeMove(b, list.moves[i].mv)) continue;
    total += SlowPerft(b, depth - 1);
    UnmakeMove(b);
  }
  return total;
}

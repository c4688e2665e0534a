/*
 * Tests the way from moves to text and back: coordinate text, SAN, the move meant by a typed word,
 * and whether a word has the form of a move at all. The cases name moves in coordinate text, and
 * ByCoordinate looks them up among the generated moves to get the full encoded move. MoveToSAN and
 * MoveFromText depend on the position, while LooksLikeMove sees the text alone.
 */
#include "board/notation.h"
#include "board_helpers.h"

namespace {

// Move 0 stands for "no move" and becomes an empty string here, since MoveToText would write it as
// "a8a8". The returned string copies the text out of the local buffer.
std::string Coordinate(Move mv) {
  char text[8];
  return mv ? MoveToText(mv, text) : "";
}

// A missing move is reported as a test failure and returned as 0, so the remaining cases still
// run.
Move ByCoordinate(Board& b, const char* text) {
  MoveList list;
  GenAllMoves(list, b);
  for (int i = 0; i < list.size; i++)
    if (Coordinate(list.moves[i].mv) == text) return list.moves[i].mv;
  ADD_FAILURE() << text << " not generated in " << FenOf(b);
  return 0;
}

}  // namespace

TEST(Notation, CoordinateText) {
  char text[8];
  // Squares count from a8 = 0 along the ranks to h1 = 63, so e2 is 6 * 8 + 4 = 52 and e4 is 4 * 8
  // + 4 = 36.
  EXPECT_STREQ(MoveToText(EncodeMove(52, 36, PW, 0, 0), text), "e2e4");
  // The last argument supplies the promotion letter, in lower case for either colour. The RB
  // before it leaves no trace in the text.
  EXPECT_STREQ(MoveToText(EncodeMove(12, 4, PW, RB, QW), text), "e7e8q");
  EXPECT_STREQ(MoveToText(EncodeMove(51, 59, PB, 0, NB), text), "d2d1n");
  EXPECT_STREQ(MoveToText(EncodeMove(60, 62, KW, 0, 0), text), "e1g1");
  EXPECT_STREQ(MoveToText(0, text), "a8a8");
}

TEST(Notation, SanOfMovesInTheirPositions) {
  struct Case {
    const char* fen;
    const char* move;
    const char* san;
  };
  // A rival piece that can reach the same square adds the file, or the rank if the file is shared,
  // or both. With queens on e4, h4 and h1 all reaching e1, the one on h4 shares its file with h1
  // and its rank with e4, which gives Qh4e1, while e4 needs just its file and h1 just its rank.
  const Case CASES[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2"},  // the knight on f3 is pinned
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"k7/8/8/8/4Q2Q/8/K7/7Q w - - 0 1", "h4e1", "Qh4e1"},
      {"k7/8/8/8/4Q2Q/8/K7/7Q w - - 0 1", "e4e1", "Qee1"},
      {"k7/8/8/8/4Q2Q/8/K7/7Q w - - 0 1", "h1e1", "Q1e1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "Rxa8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f2", "Kf2"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e4"},
      {"4k3/8/8/8/8/2n5/8/1N2K3 w - - 0 1", "b1c3", "Nxc3"},
      {"4k3/8/8/8/8/8/5q2/4K3 w - - 0 1", "e1f2", "Kxf2"},  // no check or mate mark
  };
  for (const Case& c : CASES) {
    Board b = FromFEN(c.fen);
    Board before = b;
    char san[12];
    EXPECT_STREQ(MoveToSAN(ByCoordinate(b, c.move), b, san), c.san) << c.fen;
    // Rivals that are pinned do not count, so MoveToSAN has to judge legality. Whatever it does to
    // the board for that must be undone, including the undo stack.
    EXPECT_TRUE(SamePosition(b, before));
    EXPECT_TRUE(b.undo.empty());
  }
}

// The typed text must begin with the complete SAN or coordinate text of a move, in the same case,
// and what follows is ignored. So "Nf3!!" works, but "Ng1f3" fails because the SAN is Nf3, and
// "e7e8" fails because the promotion letter is missing.
TEST(Notation, TextIsMatchedByPrefixAgainstGeneratedMoves) {
  struct Case {
    const char* fen;
    const char* text;
    const char* move;  // "" when nothing matches
  };
  const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* CASTLES = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* PROMOTE = "3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1";
  const char* RIVALS = "7k/8/8/8/Q2r4/8/8/Q2Q3K w - - 0 1";  // three queens can take on d4
  const Case CASES[] = {
      {START, "Nf3", "g1f3"},      {START, "g1f3", "g1f3"},    {START, "Nf3!!", "g1f3"},     {START, "Nf3+", "g1f3"},
      {START, "e4!", "e2e4"},      {START, "e2e4x", "e2e4"},   {START, "e4", "e2e4"},        {START, "nf3", ""},
      {START, "N1f3", ""},         {START, "Ng1f3", ""},       {START, "e2-e4", ""},         {START, "ed5", ""},
      {START, "e5", ""},           {START, "quit", ""},        {START, "new 1", ""},         {START, "", ""},
      {START, "Nc3 x", "b1c3"},    {START, "xx 4", ""},        {CASTLES, "O-O", "e1g1"},     {CASTLES, "O-O-O", "e1c1"},
      {CASTLES, "0-0", ""},        {CASTLES, "O-O+", "e1g1"},  {CASTLES, "e1c1", "e1c1"},    {PROMOTE, "e8=Q", "e7e8q"},
      {PROMOTE, "e7e8q", "e7e8q"}, {PROMOTE, "e8=N", "e7e8n"}, {PROMOTE, "exd8=R", "e7d8r"}, {PROMOTE, "e7e8", ""},
      {PROMOTE, "e7e8Q", ""},      {PROMOTE, "e8Q", ""},       {PROMOTE, "e8", ""},          {RIVALS, "Qa1xd4", "a1d4"},
      {RIVALS, "Q4xd4", "a4d4"},   {RIVALS, "Qdxd4", "d1d4"},  {RIVALS, "Qxd4", ""},         {RIVALS, "Qa1d4", ""},
      {RIVALS, "Qd1d3", ""},       {RIVALS, "Qd3", "d1d3"},    {RIVALS, "Kg2", "h1g2"},
  };
  for (const Case& c : CASES) {
    Board b = FromFEN(c.fen);
    EXPECT_EQ(Coordinate(MoveFromText(c.text, b)), c.move) << c.fen << " '" << c.text << "'";
  }
  Board castles = FromFEN(CASTLES);
  // With this right alone, O-O is generated and O-O-O is not. The typed text begins with "O-O", so
  // a bare prefix match would castle on the wrong side.
  castles.castlings = CASTLE_WK;
  EXPECT_EQ(Coordinate(MoveFromText("O-O-O", castles)), "");  // king-side castling does not take it
}

// Words written as a move are told from commands and stray text whatever the position, so that an
// attempted move which is not legal can be answered as one.
TEST(Notation, WordsWrittenAsMoves) {
  // The form decides, not the position: e2e5 and a1h8 pass. Marks such as + or !? and a space may
  // follow a move, but further letters may not, so "Nf3 x" passes and "Nf3x" does not.
  const char* MOVES[] = {"e2e4", "e7e8q", "e2e5",  "a1h8", "e4",    "h8",  "exd5",  "e8=Q", "dxe8=N", "Nf3",
                         "Nbd2", "R1a3",  "Qh4e1", "Rxe2", "Kxe2+", "O-O", "O-O-O", "O-O#", "e4!?",   "Nf3 x"};
  const char* OTHERS[] = {"",     "quit", "new",    "sd 6",  "e",      "b",           "bk", "e9",
                          "i2i4", "nf3",  "e8Q",    "e2e4Q", "ed5",    "0-0",         "O-", "e2-e4",
                          "Nf3x", "N",    "e2e4qq", "1-0",   "Ng1f3f", "level 40 5 0"};
  for (const char* text : MOVES) EXPECT_TRUE(LooksLikeMove(text)) << text;
  for (const char* text : OTHERS) EXPECT_FALSE(LooksLikeMove(text)) << text;
}

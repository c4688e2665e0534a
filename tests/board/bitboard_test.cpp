/*
 * Checks the board's hash keys, bit scans, geometry tables and slider lookups against slow,
 * independent methods or fixed values. The helpers build the reference answers: a square-by-square
 * ray walk, a multiply-and-table bit scan and a parallel bit count. Random boards drive the scan
 * tests, while the slider test goes through every blocker set of each square. The random generator
 * and the keys are shared state, so a test that reseeds must restore them.
 */
#include <random>

#include "board_helpers.h"

namespace {

Bitboard Set(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= SINGLE[S(s)];
  return b;
}

// The first occupied square on each ray is included and ends it; the starting square is never
// looked at. The bool picks the row of DIRS: 0 for the rook's directions, 1 for the bishop's.
Bitboard RayWalk(Square sq, Bitboard occ, bool bishop) {
  static const int DIRS[2][4][2] = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
  Bitboard result = 0;
  for (const auto& d : DIRS[bishop]) {
    for (int r = Row(sq) + d[0], c = Col(sq) + d[1]; r >= 0 && r < 8 && c >= 0 && c < 8; r += d[0], c += d[1]) {
      result |= SINGLE[r * 8 + c];
      if (occ & SINGLE[r * 8 + c]) break;
    }
  }
  return result;
}

// The bit scan and count the tables were designed with; the builtins and word scans must agree with them.
struct FoldedScan {
  uint8_t squares[64];
  FoldedScan() {
    // Bit k stands for square 63 - k, so the lowest set bit is the highest square number. The
    // table is filled through the same Index that reads it, which works only if the 64 single bits
    // get different slots.
    for (int k = 0; k < 64; k++) squares[Index(Bitboard(1) << k)] = uint8_t(63 - k);
  }
  static uint32_t Index(Bitboard x) {
    // Leaves ones from bit 0 up to the lowest set bit, so higher bits don't affect the slot: 12
    // (1100) ^ 11 (1011) is 7 (0111). Zero gives all ones, the same as bit 63 alone, so callers
    // must rule it out.
    Bitboard b = x ^ (x - 1);
    return ((uint32_t(b) ^ uint32_t(b >> 32)) * 0x78291ACFu) >> 26;
  }
};
const FoldedScan FOLDED_SCAN;
Square DeBruijnLSB(Bitboard x) { return FOLDED_SCAN.squares[FoldedScan::Index(x)]; }
int ParallelCount(Bitboard x) {
  // Each step adds neighbouring fields and doubles their width: the pair 11 becomes 10, a count of
  // two.
  x = (x & 0x5555555555555555) + ((x >> 1) & 0x5555555555555555);
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x & 0x0F0F0F0F0F0F0F0F) + ((x >> 4) & 0x0F0F0F0F0F0F0F0F);
  x = (x & 0x00FF00FF00FF00FF) + ((x >> 8) & 0x00FF00FF00FF00FF);
  uint32_t y = uint32_t(x) + uint32_t(x >> 32);
  // The two 16-bit sums add up to at most 64, which fits the byte; the mask drops the upper sum
  // left in y.
  return int((y + (y >> 16)) & 0xFF);
}

}  // namespace

// These values pin the seed and the order of the draws; a change to either shows up here. Pawn
// keys must be zero for the other pieces, so that they leave a pawn hash unchanged.
TEST(Zobrist, CheckValuesOfTheFixedSeed) {
  EXPECT_EQ(PIECE_KEYS[0][0], 0xCF248BA230D54445u);
  EXPECT_EQ(PAWN_KEYS[0][PW], 0x173B66FAu);
  EXPECT_EQ(SIDE_KEY, 0xF108CC16D095C645u);
  for (int sq = 0; sq < 64; sq++)
    for (int p = 0; p < 14; p++) EXPECT_EQ(PAWN_KEYS[sq][p] != 0, p == PW || p == PB) << sq << " " << p;
  Board b;
  SetInitial(b);
  EXPECT_EQ(b.hash, 0x1481CABC1E0B57A8u);
}

TEST(Zobrist, Rand64KeepsTheLastFourOfFiveDraws) {
  RandSeed(12345);
  uint32_t x[5];
  for (uint32_t& v : x) v = Rand32();
  // The draws are shifted by 16 bits but may be wider than that, so neighbours overlap and are
  // joined by XOR. The first draw, x[0], is left out.
  uint64_t expected = uint64_t(x[1]) << 48 ^ uint64_t(x[2]) << 32 ^ uint64_t(x[3]) << 16 ^ x[4];
  RandSeed(12345);
  EXPECT_EQ(Rand64(), expected);
  RandSeed(0);
  EXPECT_EQ(Rand32(), 1013904223u);
  InitHashKeys();  // back to the seeded state the other tests expect
  EXPECT_EQ(SIDE_KEY, 0xF108CC16D095C645u);
}

TEST(Bitboard, ScanAndCountMatchTheTableMethods) {
  const uint8_t FIRST[8] = {0, 33, 60, 31, 4, 49, 52, 30};
  for (int i = 0; i < 8; i++) EXPECT_EQ(FOLDED_SCAN.squares[i], FIRST[i]);
  Bitboard cornerPair = Set({"h1", "a8"});
  EXPECT_EQ(LSB(cornerPair), 63);
  EXPECT_EQ(PopLSB(cornerPair), 63);
  EXPECT_EQ(cornerPair, SINGLE[0]);
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; i++) {
    // ANDing two draws leaves about 16 bits set instead of 32, which makes for sparser boards.
    Bitboard x = random() & random();
    EXPECT_EQ(CountBits(x), ParallelCount(x));
    if (x) {
      EXPECT_EQ(LSB(x), DeBruijnLSB(x));
      Bitboard rest = x;
      EXPECT_EQ(PopLSB(rest), DeBruijnLSB(x));
      EXPECT_EQ(rest, x & (x - 1));
    }
  }
  for (int k = 0; k < 64; k++) {
    Bitboard pair = Bitboard(1) << k | Bitboard(1) << 63;  // the top bit left once the scanned word is empty
    EXPECT_EQ(LSB(Bitboard(1) << k), DeBruijnLSB(Bitboard(1) << k));
    EXPECT_EQ(PopLSB(pair), DeBruijnLSB(Bitboard(1) << k));
    EXPECT_EQ(pair, k == 63 ? 0 : Bitboard(1) << 63);
  }
}

TEST(Bitboard, GeometryTables) {
  // BETWEEN leaves out both end squares, and is empty for squares that are adjacent, equal or not
  // on a common line.
  EXPECT_EQ(BETWEEN[S("a8")][S("h1")], Set({"b7", "c6", "d5", "e4", "f3", "g2"}));
  EXPECT_EQ(BETWEEN[S("h1")][S("a8")], BETWEEN[S("a8")][S("h1")]);
  EXPECT_EQ(BETWEEN[S("a8")][S("b6")], 0u);
  EXPECT_EQ(BETWEEN[S("e4")][S("e5")], 0u);
  EXPECT_EQ(BETWEEN[S("e4")][S("e4")], 0u);
  EXPECT_EQ(BETWEEN[S("a1")][S("a8")], Set({"a2", "a3", "a4", "a5", "a6", "a7"}));
  EXPECT_EQ(KNIGHT_ATTACKS[S("a8")], Set({"b6", "c7"}));
  EXPECT_EQ(KING_ATTACKS[S("h1")], Set({"g1", "g2", "h2"}));
  EXPECT_EQ(PAWN_ATTACKS[S("e4")][WHITE], Set({"d5", "f5"}));
  EXPECT_EQ(PAWN_ATTACKS[S("e4")][BLACK], Set({"d3", "f3"}));
  EXPECT_EQ(PAWN_ATTACKS[S("a8")][WHITE], 0u);
  EXPECT_EQ(PAWN_ATTACKS[S("h2")][BLACK], Set({"g1"}));
  EXPECT_EQ(BISHOP_LINES[S("a1")], BETWEEN[S("a1")][S("h8")] | SINGLE[S("h8")]);
  EXPECT_EQ(CountBits(ROOK_LINES[S("d4")]), 14);

  // From e5 a white pawn has three ranks to go, so the square reaches three files to each side, b
  // to h.
  Bitboard square = 0;  // ranks 5 to 8 on files b to h
  for (const char* file = "bcdefgh"; *file; file++)
    for (char rank = '5'; rank <= '8'; rank++) square |= SINGLE[TextToSquare(std::string{*file, rank}.c_str())];
  EXPECT_EQ(PAWN_SQUARE[S("e5")][WHITE], square);
  EXPECT_EQ(PAWN_SQUARE[S("e8")][WHITE], SINGLE[S("e8")]);
  EXPECT_EQ(PAWN_SQUARE[S("a2")][BLACK], Set({"a2", "b2", "a1", "b1"}));
}

TEST(Bitboard, SliderLookupsEqualARayWalkForEverySubset) {
  int bishopTotal = 0, rookTotal = 0;
  for (Square sq = 0; sq < 64; sq++) {
    // Each square owns 2^bits table entries, so its offset must equal the sum of all earlier
    // sizes; otherwise neighbouring squares would overlap or leave gaps.
    EXPECT_EQ(BISHOP_OFFSET[sq], bishopTotal);
    EXPECT_EQ(ROOK_OFFSET[sq], rookTotal);
    bishopTotal += 1 << BISHOP_BITS[sq];
    rookTotal += 1 << ROOK_BITS[sq];
    bool corner = sq == 0 || sq == 7 || sq == 56 || sq == 63;
    bool edge = Row(sq) == 0 || Row(sq) == 7 || Col(sq) == 0 || Col(sq) == 7;
    // A blocker on the last square of a ray changes nothing, so it isn't in the mask. That leaves
    // 6 + 6 squares from a corner, 6 + 5 from an edge and 5 + 5 elsewhere.
    EXPECT_EQ(ROOK_BITS[sq], corner ? 12 : edge ? 11 : 10) << sq;
    for (int pass = 0; pass < 2; pass++) {
      bool bishop = pass == 0;
      Bitboard mask = bishop ? BISHOP_MASK[sq] : ROOK_MASK[sq];
      Bitboard subset = 0;
      do {  // every subset of the mask, plus squares outside it that must not matter
        Bitboard occ = subset | ~mask;
        Bitboard looked = bishop ? BishopAttacks(sq, subset) : RookAttacks(sq, subset);
        ASSERT_EQ(looked, RayWalk(sq, subset, bishop)) << sq << " " << bishop;
        ASSERT_EQ(bishop ? BishopAttacks(sq, occ) : RookAttacks(sq, occ), RayWalk(sq, occ, bishop));
        ASSERT_EQ(bishop ? BishopSquareCount(sq, occ) : RookSquareCount(sq, occ), CountBits(looked));
        // Steps to the next subset of the mask by letting the borrow run through the bits outside
        // it. Mask 101 gives 000, 001, 100, 101 and then 000 again, which ends the loop.
        subset = (subset - mask) & mask;
      } while (subset);
    }
  }
  EXPECT_EQ(bishopTotal, 5248);
  // 4 corners of 4096, 24 edge squares of 2048 and 36 inner squares of 1024 make 102400.
  EXPECT_EQ(rookTotal, 102400);
  EXPECT_EQ(BISHOP_BITS[S("a8")], 6);
  EXPECT_EQ(BISHOP_BITS[S("d4")], 9);
  EXPECT_EQ(BISHOP_BITS[S("c3")], 7);
  EXPECT_EQ(BISHOP_BITS[S("b1")], 5);
  EXPECT_EQ(RookAttacks(S("a1"), Set({"a4", "d1"})), Set({"a2", "a3", "a4", "b1", "c1", "d1"}));
  // A piece on the slider's own square must not change the result.
  EXPECT_EQ(RookAttacks(S("a1"), Set({"a4", "d1", "a1"})), RookAttacks(S("a1"), Set({"a4", "d1"})));
  EXPECT_EQ(QueenAttacks(S("d4"), 0), BISHOP_LINES[S("d4")] | ROOK_LINES[S("d4")]);
}

/*
 * Builds the lookup tables behind move generation and the random keys that identify positions.
 * InitBitboards works in dependency order: single-square bits, then per-square geometry and masks,
 * then offsets into the two shared slider tables, then the lookup records, and finally the slider
 * entries, computed by walking rays. After that, a slider query is one MagicIndex calculation and
 * one read. InitHashKeys is independent of those tables but shares one generator state with
 * RandSeed, Rand32 and Rand64, so it restarts that sequence for every user. Both initialisers must
 * run before boards are filled, because placing a piece reads SINGLE and the key tables.
 */
#include "board/bitboard.h"

// Square 0 is the top bit and square 63 the lowest, so a bit scan from the low end meets the
// highest-numbered square first.
Bitboard SINGLE[64];
// Squares strictly between two squares on a shared rank, file or diagonal. Zero means either
// adjacent or not aligned, so zero alone does not prove that two squares see each other.
Bitboard BETWEEN[64][64];
Bitboard KNIGHT_ATTACKS[64];
Bitboard KING_ATTACKS[64];
Bitboard PAWN_ATTACKS[64][2];
Bitboard BISHOP_LINES[64];
Bitboard ROOK_LINES[64];
// Indexed by pawn square and pawn colour: the squares within as many columns as the pawn has rows
// left to its last rank, and not behind it. A white pawn on a5 has row 3, which gives files a to d
// on rows 0 to 3, 16 squares.
Bitboard PAWN_SQUARE[64][2];
Bitboard BISHOP_MASK[64];
Bitboard ROOK_MASK[64];
int BISHOP_BITS[64];
int ROOK_BITS[64];
// Start of each square's slice in the shared table, a running sum of the slice sizes before it.
int BISHOP_OFFSET[64];
int ROOK_OFFSET[64];
// Null until InitBitboards points them at its static arrays.
Bitboard* BISHOP_TABLE = nullptr;
Bitboard* ROOK_TABLE = nullptr;
MagicLookup BISHOP_LOOKUP[64];
MagicLookup ROOK_LOOKUP[64];
#if !defined(__POPCNT__)
const uint8_t* BISHOP_COUNTS[64];
const uint8_t* ROOK_COUNTS[64];
#endif
HashKey PIECE_KEYS[64][14];
// Zero for every code but the two pawns, so Drop and Lift can XOR the entry for whatever piece
// they move without testing its kind.
uint32_t PAWN_KEYS[64][14];
HashKey SIDE_KEY;

// Collision-free for the bit counts of the masks; tools/findmagics.cpp kept the long-standing rows of
// a8, b8, d5 and h1 and searched the others.
// clang-format off
const uint64_t BISHOP_MAGIC[64] = {
    0x0040080100420440, 0x0000201401060400, 0x1490060882088200, 0x3600020844A08201,
    0x0308000200208820, 0x00801A0202424800, 0x0000410400820800, 0xA040808400824000,
    0x2004500202102041, 0x00A002500A209010, 0x4418102081010009, 0x0110200803040800,
    0x1000580020880500, 0x000002084208000D, 0x00210090B0084A00, 0x0004008808880001,
    0x0402240842000080, 0x002001F1320000E8, 0x00480A0801B08A00, 0x0200106010400202,
    0xCC00084010410A00, 0x0000111088125000, 0x000908882040D417, 0x0040841008054110,
    0x0098060428805300, 0x1402480048010401, 0x04B00A00208200A8, 0x0001020A00040050,
    0x8000080800460A00, 0x0030203000080882, 0x0068020921224800, 0x0010380400091054,
    0x0040408004421803, 0x2818410810410800, 0x0210098088480C04, 0x4281010020104000,
    0x0404040118020808, 0x0202080001004400, 0x10025010028C0821, 0x0008410020140900,
    0x0800802020880824, 0x0000808048041000, 0x00220009004E0A62, 0x8004010480A00008,
    0x000C0008014010D0, 0x2022102102040500, 0x0202002002220A01, 0x02082C4002088202,
    0x00000D0402020200, 0x000CA40211110800, 0x02C1010108401404, 0x204A020210000212,
    0x9001440408801004, 0xA028110400821008, 0x2400021481141100, 0x8000090208182100,
    0x0010104210042000, 0x4014240402080010, 0x002208020A000108, 0x0104504000200014,
    0x1431041080044014, 0x0004011411104201, 0x2010102081004004, 0x0410101000802040};

// Indexed by square, like the bishop table. A multiplier fits only its own square's mask and bit
// count, so changing how Rays builds the masks invalidates it. Builds with BMI2 store these values
// in the lookup records but index by PEXT instead.
const uint64_t ROOK_MAGIC[64] = {
    0x0000010824004082, 0x0001004200008C01, 0x1005008208040001, 0x00C200088410A002,
    0x48AA604985001001, 0x2008820020081042, 0x0040102040008101, 0x1A82002080110842,
    0x8381041089004200, 0x2001000200844100, 0x2000800200040080, 0x4208008004000880,
    0x0210048010080080, 0x2410008010200080, 0x0080410082002200, 0x0040204100800100,
    0x2024008400420001, 0x0221040200010100, 0x0040040002008080, 0x0102680100050010,
    0x8010100008008080, 0x0000120080220040, 0x0030500020004008, 0x0080800040018023,
    0x01504900B2000044, 0x0D41000405001200, 0x0084000200800480, 0x0101140080800800,
    0x8404122202000840, 0x0091024113002000, 0x1400400080802000, 0x8680004000802080,
    0x011100030011488E, 0xA000100C00690288, 0x5029000900440002, 0x0808080180040080,
    0x0001000900201001, 0x0000820200104020, 0x2010004040002018, 0x2080882880004001,
    0x8000020028408104, 0x9006040001500802, 0x0244008002000480, 0x9400808004000800,
    0x0048210008100100, 0x0080820010204203, 0x413004C000402000, 0x0800808000400021,
    0x1001000040820100, 0x0111000200010024, 0x000A001004080200, 0x1441000408021100,
    0x00620010200A0040, 0x1002004080102201, 0x0001002040008110, 0x6001800040008024,
    0x4100050004204082, 0x8200080110845200, 0x0100080400020100, 0x4600101420084200,
    0x6080040800801000, 0x09000B0040A00010, 0x0040001000402000, 0x0080002882104000};
// The 32-bit programs' multipliers, found by tools/findmagics.cpp folded: the low word multiplies the
// occupancy's low word, the high word its high word (two 32-bit multiplications, see MagicIndex).
const uint64_t BISHOP_MAGIC_FOLDED[64] = {
    0x21010D2660020212, 0x0808918000401042, 0x0428408000802061, 0x3002088002400008,
    0x04420602060860A2, 0x0180B04402000001, 0x48021260800C1292, 0x0082400146408184,
    0x108540000008210C, 0x0421000024042042, 0x1013800408080550, 0x450400C48048104C,
    0x0409200000004101, 0x0C12182002000025, 0x110C004C01810308, 0x200C081000220202,
    0x2202014000410401, 0x20A02CA008024494, 0x0601344040010111, 0x028018310020100A,
    0x0880140400184014, 0x8500420201001202, 0x0411213021006504, 0x4823140800043008,
    0x20042100420C008A, 0x0080928001100082, 0x2010445000020802, 0xC000802810091004,
    0x4060090020040434, 0x4102084161010401, 0x0088011180190806, 0x1020040008032841,
    0x64C4018006010510, 0x2141083090880500, 0x0203041201081048, 0x0401210861804011,
    0x982400100010900A, 0x0305082008041011, 0x3010009090021A80, 0x240410A10008280C,
    0x14C0840042004011, 0x510C520400020004, 0x2145480008042002, 0x04A1000000208411,
    0x2C21282001010002, 0x2E10204000011010, 0x1065008300830008, 0x04854800A01202A0,
    0x0206824004003212, 0x0202524080400232, 0x2255284240040110, 0x1001880000A1488A,
    0x0321080100609904, 0x0043C22000800848, 0x0102109004000210, 0x0403004000802028,
    0x1088200088142861, 0x20343600000100C2, 0x5000080434C88804, 0x8000012046040C20,
    0x0000000100022A02, 0x00400001003040A6, 0x010C404081121414, 0x0080220002885044};
const uint64_t ROOK_MAGIC_FOLDED[64] = {
    0x2F00208120000843, 0x00C0820141700401, 0x0008010640009002, 0x122450022029C8A2,
    0x0020B40A043144C2, 0x0250402200884882, 0xA011009260002042, 0x904811521020608A,
    0x0080408000098401, 0x04010040C0304092, 0x5808020000001016, 0x808010101800890C,
    0x100080800010508C, 0x4010888000008220, 0x0060808084002040, 0x0850250010010380,
    0x00008080000A4001, 0x9001000400020201, 0x0540404200811002, 0x1040400C00020004,
    0x401200C000200A22, 0x0043001081202041, 0x1000404000400020, 0x00808000014C2041,
    0x0040008002112041, 0x0100840200660401, 0x4200240808309202, 0x0440040000002048,
    0x0080181004008010, 0x0108001010208104, 0x1402018040408104, 0x204000600060A001,
    0x388044018420408A, 0x4001200400510201, 0x8200120484040802, 0x0822000848120412,
    0x0610030A88010031, 0x0600D1400000802A, 0x008041000208A2A2, 0x1041220002022082,
    0x4084018014280A01, 0x0002100401080101, 0x0040028080483041, 0x04204209C0400404,
    0x200AA14080100202, 0xCA04802010005010, 0x0120004060008202, 0x8020008800004040,
    0x0000448840208001, 0x0982260010008201, 0x0C0403000115000C, 0x0004015002102021,
    0x2200804008600401, 0x0844B20000002020, 0x0200451244180820, 0x8081020024041008,
    0x8800201028102045, 0x0801140804010422, 0x1201142402000802, 0x0004804020400238,
    0x0010060010100108, 0x0208842000201004, 0x0200104220080460, 0x002A1040008000C0};
// clang-format on

static uint32_t randState = 42;

void RandSeed(uint32_t seed) { randState = seed; }

uint32_t Rand32() {
  // Unsigned arithmetic wraps, so the sequence is taken modulo 2^32 and is the same on each
  // platform.
  randState = randState * 1664525u + 1013904223u;
  return randState;
}

// Each draw lands 16 bits below the one before it. With five draws the first is shifted by 64 in
// total and leaves no trace in the result, but it still advances the state; dropping it would
// change every later key.
uint64_t Rand64() {
  uint64_t r = 0;
  for (int i = 0; i < 5; i++) r = (r << 16) ^ Rand32();
  return r;
}

namespace {

constexpr int ROOK_DIRS[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int BISHOP_DIRS[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool OnBoard(int row, int col) { return row >= 0 && row < 8 && col >= 0 && col < 8; }

// The same bit as SINGLE, computed from row and column so the ray walkers need no table. Row 0,
// column 0 gives bit 63.
Bitboard SquareBit(int row, int col) { return Bitboard(1) << (63 - (row * 8 + col)); }

// Empty-board rays from sq; withEdge false drops the last square of each ray (the relevant-occupancy mask).
Bitboard Rays(Square sq, const int (&dirs)[4][2], bool withEdge) {
  Bitboard result = 0;
  for (const auto& d : dirs) {
    int r = Row(sq) + d[0], c = Col(sq) + d[1];
    // Without the edge, a square is kept only if the ray continues past it. A blocker on a ray's
    // last square cannot change the attacks, and leaving it out keeps the tables small: a rook on
    // a8 needs 6 + 6 = 12 bits instead of 14.
    while (OnBoard(r, c) && (withEdge || OnBoard(r + d[0], c + d[1]))) {
      result |= SquareBit(r, c);
      r += d[0];
      c += d[1];
    }
  }
  return result;
}

Bitboard SlidingAttacks(Square sq, Bitboard occ, const int (&dirs)[4][2]) {
  Bitboard result = 0;
  for (const auto& d : dirs) {
    int r = Row(sq) + d[0], c = Col(sq) + d[1];
    while (OnBoard(r, c)) {
      result |= SquareBit(r, c);
      // The blocker is added before the walk stops, whatever its colour, so the result includes
      // squares held by the slider's own side.
      if (occ & SquareBit(r, c)) break;
      r += d[0];
      c += d[1];
    }
  }
  return result;
}

// Steps that leave the board are dropped, never wrapped to the other edge: a knight on a8 keeps
// two of its eight, c7 and b6.
Bitboard Steps(Square sq, const int (*steps)[2], int n) {
  Bitboard result = 0;
  for (int i = 0; i < n; i++) {
    int r = Row(sq) + steps[i][0], c = Col(sq) + steps[i][1];
    if (OnBoard(r, c)) result |= SquareBit(r, c);
  }
  return result;
}

// counts: nullptr where they are not kept
void FillSliderTable(Bitboard* table, uint8_t* counts, const int* offset, const MagicLookup* lookup, const int* bits,
                     const int (&dirs)[4][2]) {
  for (Square sq = 0; sq < 64; sq++) {
    // Counts through every subset of the mask: bit j of n says whether the j-th square popped from
    // the mask is occupied. With n = 5, binary 101, the first and third squares are. The lookup
    // records must be complete by now, since both the mask and the index come from them.
    for (int n = 0; n < (1 << bits[sq]); n++) {
      Bitboard occupancy = 0, members = lookup[sq].mask;
      for (int j = 0; members; j++) {
        Square s = PopLSB(members);
        if (n & (1 << j)) occupancy |= SINGLE[s];
      }
      // The same MagicIndex serves filling and reading, so the layout agrees whichever variant was
      // compiled. Nothing here notices two subsets with different attacks sharing an index; new
      // multipliers have to be verified before they are put in.
      unsigned at = offset[sq] + MagicIndex(lookup[sq], occupancy);
      table[at] = SlidingAttacks(sq, occupancy, dirs);
      // A rook attacks at most 14 squares and a bishop 13, so a byte is enough.
      if (counts != nullptr) counts[at] = uint8_t(CountBits(table[at]));
    }
  }
}

}  // namespace

void InitBitboards() {
  // Static because the global pointers and lookup records keep pointing into these arrays after
  // the function returns. The sizes are the sums of 1 << bits over the 64 squares, so they depend
  // on the masks leaving out the edges.
  static Bitboard bishopTable[5248];
  static Bitboard rookTable[102400];
#if defined(__POPCNT__)
  // Null tells FillSliderTable to skip the counts, which this build takes from the attack set
  // directly.
  uint8_t *bishopCounts = nullptr, *rookCounts = nullptr;
#else
  static uint8_t bishopCounts[5248];
  static uint8_t rookCounts[102400];
#endif
  static const int KNIGHT_STEPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
  static const int KING_STEPS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  // Row 0 is rank 8, so White's pawns move towards lower rows and Black's towards higher ones.
  static const int WHITE_PAWN_STEPS[2][2] = {{-1, -1}, {-1, 1}};
  static const int BLACK_PAWN_STEPS[2][2] = {{1, -1}, {1, 1}};

  // Comes first: the pawn squares below and FillSliderTable read it.
  for (Square sq = 0; sq < 64; sq++) SINGLE[sq] = Bitboard(1) << (63 - sq);

  for (Square a = 0; a < 64; a++) {
    for (int b = 0; b < 64; b++) BETWEEN[a][b] = 0;
    for (int dir = 0; dir < 8; dir++) {
      const int* d = dir < 4 ? ROOK_DIRS[dir] : BISHOP_DIRS[dir - 4];
      Bitboard passed = 0;
      for (int r = Row(a) + d[0], c = Col(a) + d[1]; OnBoard(r, c); r += d[0], c += d[1]) {
        // Stored before the square itself is added, which leaves out both ends: from a8 to d8 the
        // entry holds b8 and c8.
        BETWEEN[a][r * 8 + c] = passed;
        passed |= SquareBit(r, c);
      }
    }
    BISHOP_LINES[a] = Rays(a, BISHOP_DIRS, true);
    ROOK_LINES[a] = Rays(a, ROOK_DIRS, true);
    BISHOP_MASK[a] = Rays(a, BISHOP_DIRS, false);
    ROOK_MASK[a] = Rays(a, ROOK_DIRS, false);
    BISHOP_BITS[a] = CountBits(BISHOP_MASK[a]);
    ROOK_BITS[a] = CountBits(ROOK_MASK[a]);
    KNIGHT_ATTACKS[a] = Steps(a, KNIGHT_STEPS, 8);
    KING_ATTACKS[a] = Steps(a, KING_STEPS, 8);
    PAWN_ATTACKS[a][WHITE] = Steps(a, WHITE_PAWN_STEPS, 2);
    PAWN_ATTACKS[a][BLACK] = Steps(a, BLACK_PAWN_STEPS, 2);

    PAWN_SQUARE[a][WHITE] = PAWN_SQUARE[a][BLACK] = 0;
    for (Square s = 0; s < 64; s++) {
      int colDistance = Col(s) > Col(a) ? Col(s) - Col(a) : Col(a) - Col(s);
      if (Row(s) <= Row(a) && colDistance <= Row(a)) PAWN_SQUARE[a][WHITE] |= SINGLE[s];
      if (Row(s) >= Row(a) && colDistance <= 7 - Row(a)) PAWN_SQUARE[a][BLACK] |= SINGLE[s];
    }
  }

  int bishopTotal = 0, rookTotal = 0;
  for (Square sq = 0; sq < 64; sq++) {
    BISHOP_OFFSET[sq] = bishopTotal;
    ROOK_OFFSET[sq] = rookTotal;
    // Each slice has one entry per subset of its mask. The rook on a8 takes 1 << 12 = 4096 entries
    // and on b8 1 << 11 = 2048, so the slice of c8 starts at 6144.
    bishopTotal += 1 << BISHOP_BITS[sq];
    rookTotal += 1 << ROOK_BITS[sq];
  }
  BISHOP_TABLE = bishopTable;
  ROOK_TABLE = rookTable;
#if TARVIK_64BIT_REGISTERS
  // This choice must match the multiply variant MagicIndex uses, because the plain and folded
  // multipliers are not interchangeable.
  const uint64_t *bishopMagic = BISHOP_MAGIC, *rookMagic = ROOK_MAGIC;
#else
  const uint64_t *bishopMagic = BISHOP_MAGIC_FOLDED, *rookMagic = ROOK_MAGIC_FOLDED;
#endif
  for (Square sq = 0; sq < 64; sq++) {
    // The values follow the field order of MagicLookup. The last one counts the mask's squares in
    // the low word, rows 4 to 7; the 32-bit PEXT index shifts the high word's bits past them.
    BISHOP_LOOKUP[sq] = {BISHOP_MASK[sq], bishopMagic[sq], BISHOP_TABLE + BISHOP_OFFSET[sq], 64 - BISHOP_BITS[sq],
                         CountBits(uint32_t(BISHOP_MASK[sq]))};
    ROOK_LOOKUP[sq] = {ROOK_MASK[sq], rookMagic[sq], ROOK_TABLE + ROOK_OFFSET[sq], 64 - ROOK_BITS[sq],
                       CountBits(uint32_t(ROOK_MASK[sq]))};
#if !defined(__POPCNT__)
    BISHOP_COUNTS[sq] = bishopCounts + BISHOP_OFFSET[sq];
    ROOK_COUNTS[sq] = rookCounts + ROOK_OFFSET[sq];
#endif
  }
  FillSliderTable(BISHOP_TABLE, bishopCounts, BISHOP_OFFSET, BISHOP_LOOKUP, BISHOP_BITS, BISHOP_DIRS);
  FillSliderTable(ROOK_TABLE, rookCounts, ROOK_OFFSET, ROOK_LOOKUP, ROOK_BITS, ROOK_DIRS);
}

// The order of the draws is fixed: book files store positions by these keys.
void InitHashKeys() {
  // Resets the state so that the keys do not depend on any RandSeed call or draw made earlier.
  randState = 42;
  for (Square sq = 0; sq < 64; sq++) {
    for (int p = 0; p < PIECE_CODES; p++) {
      PIECE_KEYS[sq][p] = Rand64();
      // Rand32 runs only for the two pawn codes, so a square uses 14 * 5 + 2 = 72 draws. Drawing
      // for the other codes as well would shift all the keys that follow.
      PAWN_KEYS[sq][p] = (p == PW || p == PB) ? Rand32() : 0;
    }
  }
  SIDE_KEY = Rand64();
}

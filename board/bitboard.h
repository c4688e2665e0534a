// Squares, bitboards, attack and magic tables, Zobrist keys and the shared random generator.
#pragma once
#include <cstdint>
#if defined(__BMI2__)
#include <immintrin.h>
#endif

using Bitboard = uint64_t;
using HashKey = uint64_t;
using Square = int;  // 0 = a8, 7 = h8, 56 = a1, 63 = h1; 64 = no square

constexpr Square NO_SQUARE = 64;

// The 32-bit build has no 64-bit registers: the bit scan, the count and the magic index take
// word-sized paths there.
#define TARVIK_64BIT_REGISTERS (__SIZEOF_POINTER__ == 8)
// The 32-bit convention passes every argument on the stack: the search's calls from file to file,
// made at every node, take their first three in registers instead.
#if defined(__i386__)
#define TARVIK_REGISTER_ARGS [[gnu::regparm(3)]]
#else
#define TARVIK_REGISTER_ARGS
#endif

constexpr int WHITE = 0;
constexpr int BLACK = 1;

// Piece codes: colour in bit 0, kind = code & ~1.
constexpr int NOPIECE = 0;
constexpr int PW = 2, PB = 3, NW = 4, NB = 5, BW = 6, BB = 7;
constexpr int RW = 8, RB = 9, QW = 10, QB = 11, KW = 12, KB = 13;
constexpr int PAWN = 2, KNIGHT = 4, BISHOP = 6, ROOK = 8, QUEEN = 10, KING = 12;
constexpr int PIECE_CODES = 14;

inline int Row(Square sq) { return sq >> 3; }  // 0 = rank 8
inline int Col(Square sq) { return sq & 7; }   // 0 = file a

extern Bitboard SINGLE[64];
extern Bitboard BETWEEN[64][64];
extern Bitboard KNIGHT_ATTACKS[64];
extern Bitboard KING_ATTACKS[64];
extern Bitboard PAWN_ATTACKS[64][2];
extern Bitboard BISHOP_LINES[64];
extern Bitboard ROOK_LINES[64];
extern Bitboard PAWN_SQUARE[64][2];
extern Bitboard BISHOP_MASK[64];
extern Bitboard ROOK_MASK[64];
extern int BISHOP_BITS[64];
extern int ROOK_BITS[64];
extern const uint64_t BISHOP_MAGIC[64];
extern const uint64_t ROOK_MAGIC[64];
extern const uint64_t BISHOP_MAGIC_FOLDED[64];  // the 32-bit programs' pairs of 32-bit multipliers
extern const uint64_t ROOK_MAGIC_FOLDED[64];
extern int BISHOP_OFFSET[64];
extern int ROOK_OFFSET[64];
extern Bitboard* BISHOP_TABLE;  // 5248 entries
extern Bitboard* ROOK_TABLE;    // 102400 entries
extern HashKey PIECE_KEYS[64][14];
extern uint32_t PAWN_KEYS[64][14];
extern HashKey SIDE_KEY;

void InitBitboards();
void InitHashKeys();

void RandSeed(uint32_t seed);
uint32_t Rand32();
uint64_t Rand64();

// Square of the least significant set bit (the highest-numbered square). b must not be 0.
// The 32-bit build has no 64-bit scan: it scans the low word, and the high word only when the low one
// is empty, which in a loop over a set is one well-predicted branch per word.
inline Square LSB(Bitboard b) {
#if TARVIK_64BIT_REGISTERS
  return 63 - __builtin_ctzll(b);
#else
  uint32_t low = uint32_t(b);
  return low != 0 ? 63 - __builtin_ctz(low) : 31 - __builtin_ctz(uint32_t(b >> 32));
#endif
}
inline Square PopLSB(Bitboard& b) {
#if TARVIK_64BIT_REGISTERS
  Square sq = LSB(b);
  b &= b - 1;
  return sq;
#else
  uint32_t low = uint32_t(b), high = uint32_t(b >> 32);
  if (low != 0) {
    b = Bitboard(high) << 32 | (low & (low - 1));
    return 63 - __builtin_ctz(low);
  }
  b = Bitboard(high & (high - 1)) << 32;
  return 31 - __builtin_ctz(high);
#endif
}
// Without the POPCNT instruction (the portable baseline) the builtin is a library call; the
// bit-slice sum is inline. The 32-bit build sums the two halves in 32-bit registers.
inline int CountBits(Bitboard b) {
#if defined(__POPCNT__)
  return __builtin_popcountll(b);
#elif TARVIK_64BIT_REGISTERS
  b -= (b >> 1) & 0x5555555555555555ull;
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((b * 0x0101010101010101ull) >> 56);
#else
  uint32_t lo = uint32_t(b), hi = uint32_t(b >> 32);
  lo -= (lo >> 1) & 0x55555555u;
  hi -= (hi >> 1) & 0x55555555u;
  lo = (lo & 0x33333333u) + ((lo >> 2) & 0x33333333u);
  hi = (hi & 0x33333333u) + ((hi >> 2) & 0x33333333u);
  uint32_t sum = ((lo + (lo >> 4)) & 0x0F0F0F0Fu) + ((hi + (hi >> 4)) & 0x0F0F0F0Fu);
  return int((sum * 0x01010101u) >> 24);
#endif
}

// One square's magic parameters in one record, filled from the arrays above: a lookup reads one
// cache line instead of four arrays.
struct MagicLookup {
  Bitboard mask;
  uint64_t magic;           // in the 32-bit programs a pair of 32-bit multipliers
  const Bitboard* attacks;  // the square's slice of BISHOP_TABLE or ROOK_TABLE
  int shift;                // 64 - bits, at least 52
  int lowBits;              // the mask's squares in its low word
};
extern MagicLookup BISHOP_LOOKUP[64];
extern MagicLookup ROOK_LOOKUP[64];

// The index of an occupancy in the square's slice. With BMI2 it is the occupancy's mask bits packed
// by PEXT: collision-free by construction, with the same bit counts as the multiply. Without it, the
// 32-bit build multiplies each word by its own 32-bit magic (BISHOP_MAGIC_FOLDED, ROOK_MAGIC_FOLDED)
// and XORs the products instead of taking three multiplications for one 64-bit product.
inline unsigned MagicIndex(const MagicLookup& m, Bitboard occ) {
#if defined(__BMI2__) && TARVIK_64BIT_REGISTERS
  return unsigned(_pext_u64(occ, m.mask));
#elif defined(__BMI2__)
  return _pext_u32(uint32_t(occ), uint32_t(m.mask)) |
         (_pext_u32(uint32_t(occ >> 32), uint32_t(m.mask >> 32)) << m.lowBits);
#elif TARVIK_64BIT_REGISTERS
  return unsigned(((occ & m.mask) * m.magic) >> m.shift);
#else
  Bitboard relevant = occ & m.mask;
  return (uint32_t(relevant) * uint32_t(m.magic) ^ uint32_t(relevant >> 32) * uint32_t(m.magic >> 32)) >>
         (m.shift - 32);
#endif
}
inline Bitboard MagicAttacks(const MagicLookup& m, Bitboard occ) { return m.attacks[MagicIndex(m, occ)]; }

// The processor instructions this copy of the engine was compiled for (bench prints it).
#if defined(__BMI2__)
constexpr const char* CODE_PATH = "bmi2 (POPCNT, BMI1, BMI2 and PEXT sliders)";
#else
constexpr const char* CODE_PATH = "baseline";
#endif

inline Bitboard BishopAttacks(Square sq, Bitboard occ) { return MagicAttacks(BISHOP_LOOKUP[sq], occ); }
inline Bitboard RookAttacks(Square sq, Bitboard occ) { return MagicAttacks(ROOK_LOOKUP[sq], occ); }
inline Bitboard QueenAttacks(Square sq, Bitboard occ) { return BishopAttacks(sq, occ) | RookAttacks(sq, occ); }

// The squares a slider attacks, counted. Without POPCNT the count takes a dozen instructions: the
// baseline keeps, beside each slice, the count of each of its entries, and reads that instead of
// the attacks (on the bmi2 path the extra table costs more than the instruction).
#if defined(__POPCNT__)
inline int BishopSquareCount(Square sq, Bitboard occ) { return CountBits(BishopAttacks(sq, occ)); }
inline int RookSquareCount(Square sq, Bitboard occ) { return CountBits(RookAttacks(sq, occ)); }
#else
extern const uint8_t* BISHOP_COUNTS[64];  // the square's slice of counts
extern const uint8_t* ROOK_COUNTS[64];
inline int BishopSquareCount(Square sq, Bitboard occ) { return BISHOP_COUNTS[sq][MagicIndex(BISHOP_LOOKUP[sq], occ)]; }
inline int RookSquareCount(Square sq, Bitboard occ) { return ROOK_COUNTS[sq][MagicIndex(ROOK_LOOKUP[sq], occ)]; }
#endif

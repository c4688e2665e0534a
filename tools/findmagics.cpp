// Finds collision-free magic multipliers for the slider tables and prints them as C++ arrays.
// Not part of the engine build: g++ -O2 -std=c++20 tools/findmagics.cpp -o findmagics && ./findmagics
// The search is deterministic (fixed seed); rows already in use are kept as they are.
// ./findmagics folded: the 32-bit programs' pairs instead, whose low word multiplies the occupancy's low
// word and whose high word its high word, the two products XORed (two 32-bit multiplications).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using Bitboard = uint64_t;

static Bitboard Bit(int row, int col) { return Bitboard(1) << (63 - (row * 8 + col)); }

// Attacks of a slider on sq given occ; with maskOnly, the rays without their last square.
static Bitboard Walk(int sq, Bitboard occ, bool bishop, bool maskOnly) {
  static const int DIRS[2][4][2] = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
  Bitboard result = 0;
  for (const auto& d : DIRS[bishop ? 1 : 0]) {
    int r = sq / 8 + d[0], c = sq % 8 + d[1];
    while (r >= 0 && r < 8 && c >= 0 && c < 8) {
      bool last = r + d[0] < 0 || r + d[0] > 7 || c + d[1] < 0 || c + d[1] > 7;
      if (maskOnly && last) break;
      result |= Bit(r, c);
      if (occ & Bit(r, c)) break;
      r += d[0];
      c += d[1];
    }
  }
  return result;
}

static uint64_t state = 0x9E3779B97F4A7C15ull;
static uint64_t Next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

static bool folded = false;

static size_t Index(Bitboard occ, uint64_t magic, int bits) {
  if (!folded) return size_t((occ * magic) >> (64 - bits));
  uint32_t product = uint32_t(occ) * uint32_t(magic) ^ uint32_t(occ >> 32) * uint32_t(magic >> 32);
  return product >> (32 - bits);
}

static bool Works(uint64_t magic, const std::vector<Bitboard>& occs, const std::vector<Bitboard>& attacks, int bits) {
  std::vector<Bitboard> table(size_t(1) << bits, 0);
  std::vector<bool> used(size_t(1) << bits, false);
  for (size_t i = 0; i < occs.size(); i++) {
    size_t index = Index(occs[i], magic, bits);
    if (used[index] && table[index] != attacks[i]) return false;
    used[index] = true;
    table[index] = attacks[i];
  }
  return true;
}

static uint64_t Find(int sq, bool bishop, uint64_t given) {
  Bitboard mask = Walk(sq, 0, bishop, true);
  int bits = __builtin_popcountll(mask);
  std::vector<Bitboard> occs, attacks;
  Bitboard subset = 0;
  do {  // every subset of the mask (carry-rippler)
    occs.push_back(subset);
    attacks.push_back(Walk(sq, subset, bishop, false));
    subset = (subset - mask) & mask;
  } while (subset);
  if (given) {
    if (!Works(given, occs, attacks, bits)) fprintf(stderr, "square %d: the given magic collides\n", sq);
    return given;
  }
  for (;;) {
    uint64_t magic = Next() & Next() & Next();
    if (!folded && __builtin_popcountll((mask * magic) >> 56) < 6) continue;
    if (Works(magic, occs, attacks, bits)) return magic;
  }
}

int main(int argc, char** argv) {
  folded = argc > 1 && std::strcmp(argv[1], "folded") == 0;
  struct Kept {
    int sq;
    uint64_t bishop, rook;
  };
  const Kept KEPT[] = {{0, 0x0040080100420440ull, 0x0000010824004082ull},
                       {1, 0x0000201401060400ull, 0x0001004200008C01ull},
                       {27, 0x0001020A00040050ull, 0x0101140080800800ull},
                       {63, 0x0410101000802040ull, 0x0080002882104000ull}};
  for (int pass = 0; pass < 2; pass++) {
    bool bishop = pass == 0;
    printf("const uint64_t %s_MAGIC%s[64] = {\n", bishop ? "BISHOP" : "ROOK", folded ? "_FOLDED" : "");
    for (int sq = 0; sq < 64; sq++) {
      uint64_t given = 0;
      for (const Kept& k : KEPT)
        if (k.sq == sq && !folded) given = bishop ? k.bishop : k.rook;
      printf("%s0x%016llX%s", sq % 4 == 0 ? "    " : " ", (unsigned long long)Find(sq, bishop, given),
             sq == 63      ? "\n"
             : sq % 4 == 3 ? ",\n"
                           : ",");
    }
    printf("};\n");
  }
  return 0;
}

#include "search/tablefile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/files.h"
#include "search/officialtables.h"

namespace {

constexpr uint32_t WDL_MAGIC = 0x5d23e871, DTZ_MAGIC = 0xa50c66d7;
constexpr int MAX_PIECES = 7;
constexpr unsigned MAX_SYMBOLS = 4096;  // the library's array for the symbols' lengths
// What a load reads of a file besides its first bytes: the index of every 5-piece table, not the
// gigabytes of the 6- and 7-piece sets (the full check reads those too).
constexpr uint64_t LOAD_INDEX_LIMIT = 64ull << 20;
constexpr size_t FIRST_BYTES = 1 << 20;
// What a load decodes whole of a file outside the official set; the full check decodes every file.
constexpr uint64_t LOAD_DECODE_LIMIT = 4ull << 20;  // holds every field before the index of any official table

uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The library's piece codes: 1 to 6 pawn to king, 8 more for black.
int PieceCode(char c, bool black) {
  const char* kinds = "PNBRQK";
  for (int i = 0; kinds[i]; i++)
    if (kinds[i] == c) return i + 1 + (black ? 8 : 0);
  return 0;
}

struct Material {
  int count[16] = {};
  int num = 0;
  int pawns[2] = {0, 0};  // the leading pawns' colour first, as the library orders them
  bool hasPawns = false;
  bool kkEnc = false;  // no pair of like pieces: the two kings go first
};

Material ReadMaterial(const std::string& name) {
  Material m;
  bool black = false;
  for (char c : name) {
    if (c == 'v') {
      black = true;
      continue;
    }
    m.count[PieceCode(c, black)]++;
    m.num++;
  }
  m.pawns[0] = m.count[1];
  m.pawns[1] = m.count[9];
  m.hasPawns = m.pawns[0] + m.pawns[1] > 0;
  if (m.pawns[1] && (!m.pawns[0] || m.pawns[0] > m.pawns[1])) std::swap(m.pawns[0], m.pawns[1]);
  int singles = 0;
  for (int c = 0; c < 16; c++) singles += m.count[c] == 1;
  m.kkEnc = singles == 2;
  return m;
}

uint64_t Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  uint64_t r = 1;
  for (int i = 1; i <= k; i++) r = r * uint64_t(n - k + i) / uint64_t(i);
  return r;
}

// The library's count of placements of the leading pawns, by their number less one and the first
// one's file, a to d.
constexpr uint64_t PAWN_FILE_FACTOR[6][4] = {{6, 6, 6, 6},
                                             {252, 180, 108, 36},
                                             {5201, 2645, 953, 125},
                                             {70315, 25375, 5491, 295},
                                             {700336, 178696, 23176, 496},
                                             {5479348, 984494, 76104, 610}};

class Header {
 public:
  Header(const std::vector<uint8_t>& bytes) : b(bytes) {}
  bool Has(size_t at, size_t n) const { return at <= b.size() && n <= b.size() - at; }
  unsigned U8(size_t at) const { return b[at]; }
  unsigned U16(size_t at) const { return b[at] | b[at + 1] << 8; }
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

 private:
  const std::vector<uint8_t>& b;
};

// One compressed table of a file: the fields its pairs header gives, where they lie.
struct Pairs {
  bool constant = false;
  unsigned blockSize = 0, idxBits = 0;
  uint32_t realBlocks = 0, blocks = 0;
  uint64_t positions = 0;
  uint64_t indexBytes = 0, sizeBytes = 0, dataBytes = 0;
  uint64_t indexAt = 0, sizeAt = 0;
  // The code the decoder reads, as the library sets it up: each length's first code, left-aligned.
  int minLen = 0;
  std::vector<uint64_t> base;
  std::vector<unsigned> offsets;        // each length's first symbol
  std::vector<unsigned> symbolLengths;  // positions a symbol stands for, less one
};

struct Walk {
  const Header& h;
  const Material& m;
  bool dtz;
  std::string fault;
  size_t at = 0;

  bool Fail(const std::string& why) {
    if (fault.empty()) fault = why;
    return false;
  }

  // The order and the pieces of one table at at; its count of positions in positions.
  bool Encoding(int shift, int t, uint64_t& positions) {
    bool morePawns = m.hasPawns && m.pawns[1] > 0;
    if (!h.Has(at, size_t(m.num) + 1 + morePawns)) return Fail("its header is cut short");
    int pieces[MAX_PIECES];
    int count[16] = {};
    for (int i = 0; i < m.num; i++) {
      pieces[i] = (h.U8(at + 1 + morePawns + i) >> shift) & 15;
      count[pieces[i]]++;
    }
    bool same = true, swapped = true;
    for (int c = 0; c < 16; c++) {
      same = same && count[c] == m.count[c];
      swapped = swapped && count[c] == m.count[c ^ 8];
    }
    if (!same && !swapped) return Fail("its header names other pieces than its name");
    // Like pieces stand together, the leading pawns first.
    for (int i = 0; i < m.num; i++)
      for (int j = i + 2; j < m.num; j++)
        if (pieces[j] == pieces[i] && pieces[j - 1] != pieces[i]) return Fail("its header's piece order is spoilt");
    int norm[MAX_PIECES] = {};
    int k = m.hasPawns ? m.pawns[0] : m.kkEnc ? 2 : 3;
    if (m.hasPawns) {
      for (int i = 0; i < m.pawns[0]; i++)
        if ((pieces[i] & 7) != 1) return Fail("its header's piece order is spoilt");
      if (morePawns)
        for (int i = m.pawns[0]; i < m.pawns[0] + m.pawns[1]; i++)
          if ((pieces[i] & 7) != 1 || pieces[i] == pieces[0]) return Fail("its header's piece order is spoilt");
    }
    norm[0] = k;
    if (morePawns) {
      norm[k] = m.pawns[1];
      k += norm[k];
    }
    for (int i = k; i < m.num; i += norm[i])
      for (int j = i; j < m.num && pieces[j] == pieces[i]; j++) norm[i]++;
    int groups = 0;
    for (int i = k; i < m.num; i += norm[i]) groups++;
    int order = (h.U8(at) >> shift) & 15;
    int order2 = morePawns ? (h.U8(at + 1) >> shift) & 15 : 15;
    int steps = groups + 1 + morePawns;
    if (order >= steps || (morePawns && (order2 >= steps || order2 == order)))
      return Fail("its header's encoding order is spoilt");
    // The count of positions, as the library's index runs: the leading group, then the others.
    uint64_t f = 1;
    int n = 64 - k;
    for (int i = 0; k < m.num || i == order || i == order2; i++) {
      if (i == order) {
        f *= m.hasPawns ? PAWN_FILE_FACTOR[norm[0] - 1][t] : m.kkEnc ? 462 : 31332;
      } else if (i == order2) {
        f *= Binomial(48 - norm[0], norm[norm[0]]);
      } else {
        f *= Binomial(n, norm[k]);
        n -= norm[k];
        k += norm[k];
      }
    }
    positions = f;
    return true;
  }

  bool ReadPairs(Pairs& p, bool wdlValues) {
    if (!h.Has(at, 1)) return Fail("its header is cut short");
    unsigned flags = h.U8(at);
    if (flags & 0x80) {
      if (!h.Has(at, 2)) return Fail("its header is cut short");
      if (wdlValues && h.U8(at + 1) > 4) return Fail("its header holds a result that is none");
      p.constant = true;
      at += 2;
      return true;
    }
    if (!h.Has(at, 12)) return Fail("its header is cut short");
    p.blockSize = h.U8(at + 1);
    p.idxBits = h.U8(at + 2);
    p.realBlocks = h.U32(at + 4);
    p.blocks = p.realBlocks + h.U8(at + 3);
    int maxLen = int(h.U8(at + 8)), minLen = int(h.U8(at + 9));
    if (p.blockSize < 2 || p.blockSize > 31 || p.idxBits < 1 || p.idxBits > 40 || p.realBlocks == 0)
      return Fail("its header's block sizes are spoilt");
    if (minLen < 1 || maxLen < minLen || maxLen > 32) return Fail("its header's code lengths are spoilt");
    int lengths = maxLen - minLen + 1;
    size_t offsets = at + 10;
    if (!h.Has(offsets, 2 * size_t(lengths) + 2)) return Fail("its header is cut short");
    unsigned symbols = h.U16(offsets + 2 * size_t(lengths));
    size_t patterns = offsets + 2 * size_t(lengths) + 2;
    if (symbols == 0 || symbols >= MAX_SYMBOLS) return Fail("its header's symbol count is spoilt");
    if (!h.Has(patterns, 3 * size_t(symbols) + (symbols & 1))) return Fail("its header is cut short");
    if (!Codes(offsets, minLen, lengths, symbols, p) || !Symbols(patterns, symbols, wdlValues, p)) return false;
    at = patterns + 3 * size_t(symbols) + (symbols & 1);
    return true;
  }

  // The canonical code the decoder walks: each length's first code no less than the next length's,
  // and each code naming a symbol that exists.
  bool Codes(size_t offsets, int minLen, int lengths, unsigned symbols, Pairs& p) {
    std::vector<int64_t> base(size_t(lengths), 0);
    for (int i = lengths - 2; i >= 0; i--) {
      int64_t twice =
          base[size_t(i) + 1] + int64_t(h.U16(offsets + 2 * size_t(i))) - int64_t(h.U16(offsets + 2 * size_t(i) + 2));
      if (twice < 0 || twice % 2 != 0) return Fail("its header's code table is spoilt");
      base[size_t(i)] = twice / 2;
    }
    for (int i = 0; i < lengths; i++) {
      int64_t upper = i == 0 ? int64_t(1) << (minLen + i) : 2 * base[size_t(i) - 1];
      if (base[size_t(i)] > upper) return Fail("its header's code table is spoilt");
      if (upper > base[size_t(i)] && int64_t(h.U16(offsets + 2 * size_t(i))) + (upper - base[size_t(i)]) > symbols)
        return Fail("its header's code table is spoilt");
    }
    p.minLen = minLen;
    for (int i = 0; i < lengths; i++) {
      p.base.push_back(uint64_t(base[size_t(i)]) << (64 - (minLen + i)));
      p.offsets.push_back(h.U16(offsets + 2 * size_t(i)));
    }
    return true;
  }

  // Every symbol a pair of symbols or a value, with no symbol inside itself.
  bool Symbols(size_t patterns, unsigned symbols, bool wdlValues, Pairs& p) {
    std::vector<uint8_t> state(symbols, 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<unsigned>& length = p.symbolLengths;
    length.assign(symbols, 0);
    auto left = [&](unsigned s) { return h.U8(patterns + 3 * s) | (h.U8(patterns + 3 * s + 1) & 15) << 8; };
    auto right = [&](unsigned s) { return h.U8(patterns + 3 * s + 2) << 4 | h.U8(patterns + 3 * s + 1) >> 4; };
    std::vector<unsigned> stack;
    for (unsigned s = 0; s < symbols; s++) {
      if (state[s]) continue;
      stack.push_back(s);
      while (!stack.empty()) {
        unsigned top = stack.back();
        if (right(top) == 0xfff) {
          if (wdlValues && h.U8(patterns + 3 * top) > 4) return Fail("its header holds a result that is none");
          state[top] = 2;
          stack.pop_back();
          continue;
        }
        if (state[top] == 0) {
          state[top] = 1;
          for (unsigned child : {unsigned(left(top)), unsigned(right(top))}) {
            if (child >= symbols || state[child] == 1) return Fail("its header's symbols are spoilt");
            if (state[child] == 0) stack.push_back(child);
          }
        } else {
          // the library keeps the lengths in bytes
          length[top] = length[left(top)] + length[right(top)] + 1;
          if (length[top] > 255) return Fail("its header's symbols are spoilt");
          state[top] = 2;
          stack.pop_back();
        }
      }
    }
    return true;
  }

  bool DtzMaps(const unsigned* flags, int tables) {
    for (int t = 0; t < tables; t++) {
      if (!(flags[t] & 2)) continue;
      if (flags[t] & 16) at += at & 1;
      for (int i = 0; i < 4; i++) {
        if (!h.Has(at, 2)) return Fail("its header is cut short");
        at += flags[t] & 16 ? 2 + 2 * size_t(h.U16(at)) : 1 + size_t(h.U8(at));
      }
    }
    at += at & 1;
    if (!h.Has(at, 0)) return Fail("its header is cut short");
    return true;
  }
};

// Where the parts of the file lie as its header gives them, checked on the way; the file's size
// that they make in expectedSize.
struct Layout {
  std::vector<Pairs> pairs;
  uint64_t indexStart = 0, dataStart = 0, expectedSize = 0;
};

bool ReadLayout(Walk& w, Layout& layout) {
  const Header& h = w.h;
  const Material& m = w.m;
  if (!h.Has(0, 5)) return w.Fail("its header is cut short");
  if (h.U32(0) != (w.dtz ? DTZ_MAGIC : WDL_MAGIC)) return w.Fail("it is no Syzygy table of its kind");
  unsigned flags = h.U8(4);
  if ((flags >> 4) != unsigned(m.num) || ((flags >> 1) & 1) != unsigned(m.hasPawns) || (flags & 12))
    return w.Fail("its header is for other pieces than its name");
  bool split = !w.dtz && (flags & 1);
  int tables = m.hasPawns ? 4 : 1;
  std::vector<uint64_t> positions(size_t(2 * tables), 0);
  w.at = 5;
  for (int t = 0; t < tables; t++) {
    if (!w.Encoding(0, t, positions[size_t(t)])) return false;
    if (split && !w.Encoding(4, t, positions[size_t(tables + t)])) return false;
    w.at += size_t(m.num) + 1 + (m.hasPawns && m.pawns[1] > 0);
  }
  w.at += w.at & 1;
  unsigned dtzFlags[4] = {};
  for (int t = 0; t < tables; t++)
    for (int side = 0; side < (split ? 2 : 1); side++) {
      Pairs p;
      p.positions = positions[size_t(side * tables + t)];
      if (w.dtz) dtzFlags[t] = h.Has(w.at, 1) ? h.U8(w.at) : 0;
      if (!w.ReadPairs(p, !w.dtz)) return false;
      if (!p.constant) {
        p.indexBytes = 6 * ((p.positions + (uint64_t(1) << p.idxBits) - 1) >> p.idxBits);
        p.sizeBytes = 2 * uint64_t(p.blocks);
        p.dataBytes = uint64_t(p.realBlocks) << p.blockSize;
      }
      layout.pairs.push_back(p);
    }
  if (w.dtz && !w.DtzMaps(dtzFlags, tables)) return false;
  uint64_t at = w.at;
  layout.indexStart = at;
  for (Pairs& p : layout.pairs) {
    p.indexAt = at;
    at += p.indexBytes;
  }
  for (Pairs& p : layout.pairs) {
    p.sizeAt = at;
    at += p.sizeBytes;
  }
  layout.dataStart = (at + 63) & ~uint64_t(63);
  for (const Pairs& p : layout.pairs) at = ((at + 63) & ~uint64_t(63)) + p.dataBytes;
  layout.expectedSize = ((at + 63) & ~uint64_t(63)) + 16;  // the generator's checksum ends the file
  return true;
}

// Each index entry leads to a block that exists, by the walk the decoder takes from it.
bool IndexSound(const std::vector<uint8_t>& bytes, const Pairs& p) {
  Header h(bytes);
  int64_t half = int64_t(1) << (p.idxBits - 1);
  uint64_t entries = p.indexBytes / 6;
  for (uint64_t e = 0; e < entries; e++) {
    uint64_t at = p.indexAt + 6 * e;
    uint32_t block = h.U32(size_t(at));
    uint64_t span = std::min<uint64_t>(uint64_t(1) << p.idxBits, p.positions - (e << p.idxBits));
    int64_t offset = h.U16(size_t(at + 4));
    for (int64_t lit : {offset - half, offset - half + int64_t(span) - 1}) {
      uint32_t b = block;
      if (b >= p.blocks) return false;
      while (lit < 0) {
        if (b == 0) return false;
        lit += int64_t(h.U16(size_t(p.sizeAt + 2 * --b))) + 1;
      }
      while (lit > int64_t(h.U16(size_t(p.sizeAt + 2 * b)))) {
        lit -= int64_t(h.U16(size_t(p.sizeAt + 2 * b))) + 1;
        if (++b >= p.realBlocks) return false;
      }
      if (b >= p.realBlocks) return false;
    }
  }
  return true;
}

// The file's bytes from the index on, in order: from what was read already, then from the file.
class DataReader {
 public:
  DataReader(FILE* file, const std::vector<uint8_t>& head) : file(file), head(head), at(head.size()) {}
  bool Read(uint64_t offset, size_t n, std::vector<uint8_t>& out) {
    out.assign(n, 0);
    size_t copied = 0;
    if (offset < head.size()) {
      copied = size_t(std::min<uint64_t>(n, head.size() - offset));
      std::copy_n(head.begin() + std::ptrdiff_t(offset), copied, out.begin());
    }
    for (uint64_t skip = offset + copied - std::min(offset + copied, at); skip > 0;) {
      uint8_t scrap[4096];
      size_t got = std::fread(scrap, 1, size_t(std::min<uint64_t>(skip, sizeof scrap)), file);
      if (got == 0) return false;
      skip -= got;
      at += got;
    }
    size_t got = copied < n ? std::fread(out.data() + copied, 1, n - copied, file) : 0;
    at += got;
    return copied + got == n;
  }

 private:
  FILE* file;
  const std::vector<uint8_t>& head;
  uint64_t at;  // the file's position
};

// Every block decodes as the library decodes it: its positions (one more than its size entry) come
// out of codes that stand within the block, each naming a symbol that exists. A code table or symbol
// tree spoilt, or data spoilt so that a block no longer adds up, would make the decoder read past its
// block, and past the file at its last one.
bool BlocksDecode(const Pairs& p, const Header& h, DataReader& reader, uint64_t dataAt) {
  std::vector<uint8_t> block;
  uint64_t blockBits = uint64_t(8) << p.blockSize;
  for (uint32_t b = 0; b < p.realBlocks; b++) {
    if (!reader.Read(dataAt + (uint64_t(b) << p.blockSize), size_t(1) << p.blockSize, block)) return false;
    uint64_t wanted = uint64_t(h.U16(size_t(p.sizeAt + 2 * b))) + 1, found = 0, bit = 0;
    while (found < wanted) {
      uint64_t code = 0;
      for (int i = 0; i < 64; i++) {
        uint64_t at = bit + uint64_t(i);
        int value = at < blockBits ? (block[size_t(at >> 3)] >> (7 - (at & 7))) & 1 : 0;
        code = code << 1 | uint64_t(value);
      }
      size_t l = 0;
      while (l + 1 < p.base.size() && code < p.base[l]) l++;
      unsigned symbol = p.offsets[l] + unsigned((code - p.base[l]) >> (64 - (p.minLen + int(l))));
      bit += uint64_t(p.minLen) + l;
      if (symbol >= p.symbolLengths.size() || bit > blockBits) return false;
      found += p.symbolLengths[symbol] + 1;
    }
  }
  return true;
}

std::string Bytes(uint64_t n) { return std::to_string(n) + " bytes"; }

bool ReadMore(FILE* file, std::vector<uint8_t>& bytes, uint64_t want) {
  size_t had = bytes.size();
  bytes.resize(size_t(want));
  size_t got = std::fread(bytes.data() + had, 1, bytes.size() - had, file);
  bytes.resize(had + got);
  return bytes.size() == want;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < n; i++) {
    std::snprintf(digits, sizeof digits, "%02x", p[i]);
    text += digits;
  }
  return text;
}

}  // namespace

bool IsTableName(const std::string& name) {
  size_t v = name.find('v');
  if (v == std::string::npos || name.size() < 4 || name.size() - 1 > size_t(MAX_PIECES)) return false;
  if (name[0] != 'K' || name[v + 1] != 'K' || name.find('v', v + 1) != std::string::npos) return false;
  for (size_t i = 1; i < name.size(); i++)
    if (i != v && i != v + 1 && std::string("QRBNP").find(name[i]) == std::string::npos) return false;
  return true;
}

std::string TableFileFault(const std::string& path, const std::string& material, bool dtz, TableCheck check) {
  std::string why;
  FILE* file = OpenRegularFile(path.c_str(), true, why);
  if (!file) return why.empty() ? "cannot be opened" : why.substr(2);
  uint64_t size = OpenFileSize(file);
  std::string fileName = material + (dtz ? ".rtbz" : ".rtbw");
  const OfficialTable* official = check == CHECK_LAYOUT ? nullptr : FindOfficialTable(fileName);
  std::vector<uint8_t> bytes;
  std::string fault;
  if (official && size != official->size) {
    fault = Bytes(size) + " where the official file has " + Bytes(official->size);
  } else if (size % 64 != 16) {
    fault = "cut short or padded (" + Bytes(size) + ")";
  } else if (official) {
    // The official files of up to 4 pieces are small: the whole of one against its fingerprint.
    if (!ReadMore(file, bytes, size)) {
      fault = "cannot be read";
    } else if (Hex(bytes.data() + size - 16, 16) != official->checksum) {
      fault = "its checksum differs from the official file's";
    } else if (Fnv(bytes.data(), size_t(size - 16)) != official->fingerprint) {
      fault = "spoilt: its bytes differ from the official file's";
    }
  }
  if (fault.empty()) {
    ReadMore(file, bytes, std::min<uint64_t>(size, std::max<uint64_t>(bytes.size(), FIRST_BYTES)));
    Header h(bytes);
    Material m = ReadMaterial(material);
    Walk w{h, m, dtz, ""};
    Layout layout;
    if (!ReadLayout(w, layout)) {
      fault = w.fault;
    } else if (layout.expectedSize != size) {
      fault = Bytes(size) + " where its header makes " + Bytes(layout.expectedSize);
    } else if (check != CHECK_AT_LOAD || layout.dataStart <= LOAD_INDEX_LIMIT) {
      if (!ReadMore(file, bytes, std::max<uint64_t>(bytes.size(), layout.dataStart))) {
        fault = "cannot be read";
      } else {
        for (const Pairs& p : layout.pairs)
          if (!p.constant && !IndexSound(bytes, p)) fault = "its index is spoilt";
      }
    }
    if (fault.empty() && !official && (check != CHECK_AT_LOAD || size <= LOAD_DECODE_LIMIT)) {
      DataReader reader(file, bytes);
      uint64_t at = layout.dataStart;
      for (const Pairs& p : layout.pairs) {
        at = (at + 63) & ~uint64_t(63);
        if (!p.constant && fault.empty() && !BlocksDecode(p, Header(bytes), reader, at))
          fault = "its data is spoilt: a block does not decode";
        at += p.dataBytes;
      }
    }
  }
  std::fclose(file);
  return fault;
}

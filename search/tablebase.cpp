#include "search/tablebase.h"

#include <tbprobe.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "board/movegen.h"
#include "console/console.h"

static_assert(WDL_LOSS == TB_LOSS && WDL_BLESSED_LOSS == TB_BLESSED_LOSS && WDL_DRAW == TB_DRAW &&
              WDL_CURSED_WIN == TB_CURSED_WIN && WDL_WIN == TB_WIN);

namespace {

#ifdef _WIN32
constexpr char PATH_SEPARATOR = ';';
#else
constexpr char PATH_SEPARATOR = ':';
#endif

// The library's own piece count after loading. It keeps its count after an unloading, and a probe
// then would reach freed folders, so this one is the guard.
int loadedLargest = 0;

// The library numbers squares from a1 along the ranks, bit 0 = a1; the board from a8, a8 = bit 63.
// Ranks fall in the same bytes, files run the other way in each.
uint64_t ToLibrary(Bitboard bb) {
  bb = ((bb >> 1) & 0x5555555555555555ull) | ((bb & 0x5555555555555555ull) << 1);
  bb = ((bb >> 2) & 0x3333333333333333ull) | ((bb & 0x3333333333333333ull) << 2);
  return ((bb >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((bb & 0x0F0F0F0F0F0F0F0Full) << 4);
}
Square FromLibrarySquare(unsigned sq) { return Square(sq ^ 56); }

struct LibraryPosition {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool whiteToMove;
};

LibraryPosition ToLibrary(const Board& b) {
  auto both = [&](int kind) { return ToLibrary(b.bits[kind | WHITE] | b.bits[kind | BLACK]); };
  return {ToLibrary(b.occ[WHITE]),
          ToLibrary(b.occ[BLACK]),
          both(KING),
          both(QUEEN),
          both(ROOK),
          both(BISHOP),
          both(KNIGHT),
          both(PAWN),
          b.ep == NO_SQUARE ? 0u : unsigned(b.ep ^ 56),
          b.side == WHITE};
}

// The library is built without locks of its own and sets a table up on its first probe; this lock
// lets the search threads share it.
std::atomic_flag probing = ATOMIC_FLAG_INIT;
struct ProbeLock {
  ProbeLock() {
    while (probing.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~ProbeLock() { probing.clear(std::memory_order_release); }
};

// K, pieces, v, K, pieces: the names the library looks for.
bool IsTableName(const std::string& name) {
  size_t v = name.find('v');
  if (v == std::string::npos || name.size() < 4 || name.size() - 1 > size_t(TABLEBASE_MAX_PIECES)) return false;
  if (name[0] != 'K' || name[v + 1] != 'K') return false;
  for (size_t i = 1; i < name.size(); i++)
    if (i != v && i != v + 1 && std::string("QRBNP").find(name[i]) == std::string::npos) return false;
  return true;
}

// A table file the library accepts: a whole number of 64-byte blocks after its 16-byte header.
bool IsCompleteTable(const std::filesystem::path& file) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(file, error);
  return !error && size % 64 == 16;
}

struct Survey {
  std::set<std::string> wdl, dtz;
  std::string problems;  // folders that are missing or no folders, for the line when nothing loads
  int folders = 0, missing = 0;
};

void SurveyFolder(const std::string& folder, Survey& survey) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::file_status status = fs::status(folder, error);
  survey.folders++;
  if (!fs::exists(status)) {
    survey.missing++;
    survey.problems += " (" + folder + ": no such folder)";
    return;
  }
  if (!fs::is_directory(status)) {
    survey.problems += " (" + folder + ": not a folder)";
    return;
  }
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& file = it->path();
    std::string name = file.stem().string(), type = file.extension().string();
    if (!IsTableName(name) || !IsCompleteTable(file)) continue;
    if (type == ".rtbw") survey.wdl.insert(name);
    if (type == ".rtbz") survey.dtz.insert(name);
  }
}

// Whether a position since the last capture or pawn move occurred twice: then a won position
// takes the shortest way to zeroing, lest the repetitions run out the fifty-move count.
bool HasRepeated(const Board& b) {
  int n = std::min<int>(b.fifty, int(b.undo.size()));
  std::vector<HashKey> keys{b.hash};
  for (int i = 0; i < n; i++) keys.push_back(b.undo[b.undo.size() - 1 - i].hash);
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

int PromotionKind(int promotes) {
  switch (promotes) {
    case TB_PROMOTES_QUEEN:
      return QUEEN;
    case TB_PROMOTES_ROOK:
      return ROOK;
    case TB_PROMOTES_BISHOP:
      return BISHOP;
    case TB_PROMOTES_KNIGHT:
      return KNIGHT;
    default:
      return 0;
  }
}

// The library scores a sure win just below its own mates; the search shows it in its own band.
int ShownScore(int32_t libraryScore) {
  constexpr int LIBRARY_WIN = TB_VALUE_MATE - TB_MAX_MATE_PLY - 1;
  if (libraryScore >= LIBRARY_WIN) return TABLEBASE_WIN - 1;
  if (libraryScore <= -LIBRARY_WIN) return 1 - TABLEBASE_WIN;
  return libraryScore;
}

}  // namespace

TablebaseLoad LoadTablebases(const std::string& path) {
  loadedLargest = 0;
  tb_init("");
  if (path.empty() || path == "<empty>") return {"none (no path set)"};
  Survey survey;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(PATH_SEPARATOR, start);
    if (end == std::string::npos) end = path.size();
    if (end > start) SurveyFolder(path.substr(start, end - start), survey);
    start = end + 1;
  }
  if (survey.wdl.empty() || !tb_init(path.c_str()) || TB_LARGEST == 0) {
    tb_init("");
    return {"no tables found in " + path + survey.problems + ", searching without them",
            survey.folders > 0 && survey.missing == survey.folders};
  }
  loadedLargest = std::min<int>(TB_LARGEST, TABLEBASE_MAX_PIECES);
  int withDtz = 0;
  for (const std::string& name : survey.wdl) withDtz += survey.dtz.count(name) != 0;
  char text[128];
  std::snprintf(text, sizeof text, "%d tables found (%d with DTZ), up to %d pieces", int(survey.wdl.size()), withDtz,
                loadedLargest);
  return {text};
}

int TablebaseLargest() { return loadedLargest; }

bool TablebaseFits(const Board& b, int limit) {
  return (b.castlings & 15) == 0 && CountBits(b.occ[WHITE] | b.occ[BLACK]) <= std::min(limit, loadedLargest) &&
         loadedLargest > 0 && b.count[KW] == 1 && b.count[KB] == 1;
}

Wdl ProbeWdl(const Board& b) {
  if (!TablebaseFits(b, TABLEBASE_MAX_PIECES)) return WDL_FAILED;
  LibraryPosition p = ToLibrary(b);
  unsigned result;
  {
    ProbeLock lock;
    result = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0, p.ep,
                          p.whiteToMove);
  }
  return result == TB_RESULT_FAILED ? WDL_FAILED : Wdl(result);
}

bool ProbeDtz(const Board& b, Wdl& wdl, int& dtz) {
  if (!TablebaseFits(b, TABLEBASE_MAX_PIECES)) return false;
  LibraryPosition p = ToLibrary(b);
  unsigned result;
  {
    ProbeLock lock;
    result = tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                           unsigned(b.fifty), 0, p.ep, p.whiteToMove, nullptr);
  }
  if (result == TB_RESULT_FAILED) return false;
  wdl = Wdl(TB_GET_WDL(result));
  dtz = int(TB_GET_DTZ(result));
  return true;
}

int TablebaseScore(Wdl result, bool rule50, int ply) {
  switch (result) {
    case WDL_WIN:
      return TABLEBASE_WIN - ply;
    case WDL_CURSED_WIN:
      return rule50 ? 0 : TABLEBASE_WIN - ply;
    case WDL_BLESSED_LOSS:
      return rule50 ? 0 : ply - TABLEBASE_WIN;
    case WDL_LOSS:
      return ply - TABLEBASE_WIN;
    default:
      return 0;
  }
}

RootRanking RankRootMoves(const Board& b, const TablebaseOptions& options) {
  RootRanking ranking;
  if (!TablebaseFits(b, options.probeLimit)) return ranking;
  LibraryPosition p = ToLibrary(b);
  auto results = std::make_unique<TbRootMoves>();
  {
    ProbeLock lock;
    unsigned fifty = unsigned(b.fifty);
    ranking.byDtz = tb_probe_root_dtz(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                                      fifty, 0, p.ep, p.whiteToMove, HasRepeated(b), options.rule50, results.get());
    if (!ranking.byDtz && !tb_probe_root_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights,
                                             p.pawns, fifty, 0, p.ep, p.whiteToMove, options.rule50, results.get()))
      return ranking;
  }

  Board work = b;
  MoveList list;
  GenAllMoves(list, work);
  for (unsigned i = 0; i < results->size; i++) {
    const TbRootMove& root = results->moves[i];
    Square from = FromLibrarySquare(TB_MOVE_FROM(root.move)), to = FromLibrarySquare(TB_MOVE_TO(root.move));
    int promotion = PromotionKind(TB_MOVE_PROMOTES(root.move));
    for (int k = 0; k < list.size; k++) {
      Move mv = list.moves[k].mv;
      if (From(mv) != from || To(mv) != to || (Promotion(mv) & ~1) != promotion) continue;
      if (!IsLegal(work, mv)) continue;
      ranking.moves.push_back({mv, root.tbRank, ShownScore(root.tbScore)});
      break;
    }
  }
  ranking.ranked = !ranking.moves.empty();
  return ranking;
}

RootRanking RankRoot(const Board& b, const TablebaseOptions& options, const std::vector<Move>& searchMoves) {
  RootRanking ranking = RankRootMoves(b, options);
  bool first = true;
  for (const RankedMove& ranked : ranking.moves) {
    if (!searchMoves.empty() && std::find(searchMoves.begin(), searchMoves.end(), ranked.mv) == searchMoves.end())
      continue;
    if (first || ranked.rank > ranking.topRank) ranking.topRank = ranked.rank;
    first = false;
  }
  bool solved = ranking.ranked && ranking.byDtz;
  ranking.probeLimit = solved ? 0 : std::min(options.probeLimit, TablebaseLargest());
  return ranking;
}

int RootRank(const RootRanking& ranking, Move mv) {
  for (const RankedMove& ranked : ranking.moves)
    if (ranked.mv == mv) return ranked.rank;
  return ranking.topRank;
}

int ShownScore(const RootRanking& ranking, Move mv, int score) {
  if (score >= MATE_BOUND || score <= -MATE_BOUND) return score;
  for (const RankedMove& ranked : ranking.moves)
    if (ranked.mv == mv) return ranked.score;
  return score;
}

/*
 * Connects the search to the Syzygy probing library, from loading table files to scoring moves
 * with them. LoadTablebases surveys the folders, hands the library the files that pass the check
 * and sets the piece limit that TablebaseFits tests before a probe. A probe turns the board into
 * the library's bit and square order, takes the lock shared by users of the same Tablebases, and
 * translates the answer back. Inside the tree ProbeWdl and TablebaseScore give a value by ply; at
 * the root RankRoot orders the moves, and RootRank and ShownScore read that ranking. Until a load
 * succeeds largest stays 0 and positions are turned away.
 */
#include "search/tablebase.h"

#include <tbprobe.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "board/movegen.h"
#include "console/files.h"
#include "search/tablefile.h"
#include "search/tablefolders.h"

// ProbeWdl and ProbeDtz cast the library's result straight to Wdl, which is right only while both
// number the outcomes alike.
static_assert(WDL_LOSS == TB_LOSS && WDL_BLESSED_LOSS == TB_BLESSED_LOSS && WDL_DRAW == TB_DRAW &&
              WDL_CURSED_WIN == TB_CURSED_WIN && WDL_WIN == TB_WIN);

namespace {

// The library numbers squares from a1 along the ranks, bit 0 = a1; the board from a8, a8 = bit 63.
// Ranks fall in the same bytes, files run the other way in each.
uint64_t ToLibrary(Bitboard bb) {
  // Swapping neighbouring bits, then pairs, then nibbles reverses each byte, so files turn round
  // and ranks stay put: a8 goes from bit 63 to bit 56, h1 from bit 0 to bit 7.
  bb = ((bb >> 1) & 0x5555555555555555ull) | ((bb & 0x5555555555555555ull) << 1);
  bb = ((bb >> 2) & 0x3333333333333333ull) | ((bb & 0x3333333333333333ull) << 2);
  return ((bb >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((bb & 0x0F0F0F0F0F0F0F0Full) << 4);
}
// Square numbers, unlike bits, differ only in the rank: 0 (a1) becomes 56, and the file in the low
// three bits is kept. The same XOR undoes itself, so ToLibrary uses it for the en passant square.
Square FromLibrarySquare(unsigned sq) { return Square(sq ^ 56); }

struct LibraryPosition {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool whiteToMove;
};

LibraryPosition ToLibrary(const Board& b) {
  auto both = [&](int kind) { return ToLibrary(b.bits[kind | WHITE] | b.bits[kind | BLACK]); };
  // An ep of 0 means none to the library. It would otherwise be a1, which can never be an en
  // passant square, so the two cannot be confused.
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

// Spins until the flag was clear, and frees it on leaving the scope, early returns included. It is
// not recursive: taking it twice in one thread on the same tables would wait forever.
struct ProbeLock {
  std::atomic_flag& flag;
  explicit ProbeLock(const Tablebases& tables) : flag(tables.probing) {
    while (flag.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~ProbeLock() { flag.clear(std::memory_order_release); }
};

// The table files of the folders of path that pass the check, by file name: of two with one name the
// first that passes, as the library would take the first. What was wrong goes to lines.
struct Survey {
  std::map<std::string, std::string> files;  // "KQvK.rtbw" and its path
  int checked = 0;
  int folders = 0, missing = 0;
};

Survey SurveyFolders(const std::vector<std::string>& folders, TableCheck check, std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  Survey survey;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::file_status status = fs::status(PathFromUtf8(folder), error);
    survey.folders++;
    if (!fs::exists(status)) {
      // Only absent folders count as missing; a path that is there but is no folder gets a line
      // and keeps noFolder false in LoadTablebases.
      survey.missing++;
      lines.push_back(folder + ": no such folder");
      continue;
    }
    if (!fs::is_directory(status)) {
      lines.push_back(folder + ": not a folder");
      continue;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end; it.increment(error))
      entries.push_back(it->path());
    // Directory order is unspecified; sorting keeps the order of the report lines the same from
    // run to run.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      std::string name = Utf8FromPath(entry.stem()), type = Utf8FromPath(entry.extension());
      if (!IsTableName(name) || (type != ".rtbw" && type != ".rtbz")) continue;
      // A name is taken only once a file has passed, so a good copy in a later folder can replace
      // a faulty one. With one bad and one good KQvK.rtbw, checked is 2 and files holds 1, and the
      // difference is the number left out.
      if (survey.files.count(name + type)) continue;
      survey.checked++;
      std::string file = Utf8FromPath(entry);
      std::string fault = TableFileFault(file, name, type == ".rtbz", check);
      if (fault.empty())
        survey.files[name + type] = file;
      else
        lines.push_back(file + ": " + fault + ", left out");
    }
  }
  return survey;
}

// Whether a position since the last capture or pawn move occurred twice: then a won position
// takes the shortest way to zeroing, lest the repetitions run out the fifty-move count.
bool HasRepeated(const Board& b) {
  // A position set up with a fifty-move count may have fewer moves to take back than the count
  // says, so the shorter of the two bounds the walk.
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
  // Sure wins all become 31999, the value TablebaseScore gives a win at ply 1. That is under
  // MATE_BOUND (32719), so it is not shown as a mate. Scores between the two limits pass
  // unchanged.
  constexpr int LIBRARY_WIN = TB_VALUE_MATE - TB_MAX_MATE_PLY - 1;
  if (libraryScore >= LIBRARY_WIN) return TABLEBASE_WIN - 1;
  if (libraryScore <= -LIBRARY_WIN) return 1 - TABLEBASE_WIN;
  return libraryScore;
}

}  // namespace

Tablebases::~Tablebases() { HideTables(*this); }

TablebaseLoad LoadTablebases(Tablebases& tables, const std::string& path) {
  // Cleared before anything else, so each early return leaves probing switched off.
  tables.largest = 0;
  tables.path = path == "<empty>" ? "" : path;
  tb_init("");
  HideTables(tables);
  if (path.empty() || path == "<empty>") return {{"none (no path set)"}};
  TablebaseLoad load;
  std::vector<std::string>& lines = load.lines;
  Survey survey = SurveyFolders(SplitFolders(path), CHECK_AT_LOAD, lines);
  int wdl = 0, withDtz = 0;
  for (const auto& [name, file] : survey.files) {
    // Counts go by WDL files; a DTZ file counts only beside its partner. Cutting the five
    // characters of the ending turns KQvK.rtbw into KQvK, which is then looked up as KQvK.rtbz.
    if (name.ends_with(".rtbz")) continue;
    wdl++;
    withDtz += survey.files.count(name.substr(0, name.size() - 5) + ".rtbz") != 0;
  }
  std::string shown = wdl ? ShowTables(tables, SplitFolders(path), survey.files) : "";
  if (wdl == 0 || !tb_init(shown.c_str()) || TB_LARGEST == 0) {
    tb_init("");
    HideTables(tables);
    load.noFolder = survey.folders > 0 && survey.missing == survey.folders;
    // Folders that are all missing (a front end's default path) say so in their own lines alone.
    if (load.noFolder) {
      // There is a line to extend: noFolder means each folder was missing, and each of those
      // pushed one.
      lines.back() += ", searching without tables";
    } else {
      lines.push_back("no tables found in " + path + ", searching without them");
    }
    return load;
  }
  tables.largest = std::min<int>(TB_LARGEST, TABLEBASE_MAX_PIECES);
  char text[128];
  std::snprintf(text, sizeof text, "%d tables found (%d with DTZ), up to %d pieces", wdl, withDtz, tables.largest);
  lines.push_back(text);
  return load;
}

std::vector<std::string> CheckTablebaseFiles(const std::string& path) {
  std::vector<std::string> lines;
  Survey survey = SurveyFolders(SplitFolders(path), CHECK_FULL, lines);
  int leftOut = survey.checked - int(survey.files.size());
  lines.push_back(std::to_string(survey.checked) + " table files checked, " +
                  (leftOut ? std::to_string(leftOut) + " left out" : "all sound"));
  return lines;
}

// Probes pass 0 for castling rights, so positions that still have them must be refused here. With
// both kings on the board the count is at least 2, so a limit of 0 refuses every position.
bool TablebaseFits(const Tablebases& tables, const Board& b, int limit) {
  return (b.castlings & 15) == 0 && CountBits(b.occ[WHITE] | b.occ[BLACK]) <= std::min(limit, tables.largest) &&
         tables.largest > 0 && b.count[KW] == 1 && b.count[KB] == 1;
}

Wdl ProbeWdl(const Tablebases& tables, const Board& b) {
  if (!TablebaseFits(tables, b, TABLEBASE_MAX_PIECES)) return WDL_FAILED;
  LibraryPosition p = ToLibrary(b);
  unsigned result;
  {
    ProbeLock lock(tables);
    // The library answers WDL probes only for a fifty-move count of 0, so b.fifty plays no part in
    // this result.
    result = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0, p.ep,
                          p.whiteToMove);
  }
  return result == TB_RESULT_FAILED ? WDL_FAILED : Wdl(result);
}

// wdl and dtz are written only when the probe succeeds; on false they keep what the caller had in
// them.
bool ProbeDtz(const Tablebases& tables, const Board& b, Wdl& wdl, int& dtz) {
  if (!TablebaseFits(tables, b, TABLEBASE_MAX_PIECES)) return false;
  LibraryPosition p = ToLibrary(b);
  unsigned result;
  {
    ProbeLock lock(tables);
    result = tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                           unsigned(b.fifty), 0, p.ep, p.whiteToMove, nullptr);
  }
  if (result == TB_RESULT_FAILED) return false;
  wdl = Wdl(TB_GET_WDL(result));
  dtz = int(TB_GET_DTZ(result));
  return true;
}

// Counting by ply makes the search prefer the quicker win and the slower loss: a win at ply 3 is
// 31997, at ply 5 31995. WDL_FAILED also lands in the default and scores 0 like a draw, so callers
// must test for it first.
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

RootRanking RankRootMoves(const Tablebases& tables, const Board& b, const TablebaseOptions& options) {
  RootRanking ranking;
  if (!TablebaseFits(tables, b, options.probeLimit)) return ranking;
  LibraryPosition p = ToLibrary(b);
  auto results = std::make_unique<TbRootMoves>();
  {
    ProbeLock lock(tables);
    unsigned fifty = unsigned(b.fifty);
    ranking.byDtz = tb_probe_root_dtz(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                                      fifty, 0, p.ep, p.whiteToMove, HasRepeated(b), options.rule50, results.get());
    // Ranking by win, draw or loss is the fallback when the DTZ probe fails; byDtz then stays
    // false, which tells RankRoot to keep the search probing. If both fail, the ranking goes back
    // empty.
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
      // The library's move is matched to the board's own encoding by squares and promotion kind.
      // Clearing the low bit drops the colour, so a promotion compares equal for either side, and
      // 0 matches a move without one.
      if (From(mv) != from || To(mv) != to || (Promotion(mv) & ~1) != promotion) continue;
      if (!IsLegal(work, mv)) continue;
      ranking.moves.push_back({mv, root.tbRank, ShownScore(root.tbScore)});
      break;
    }
  }
  ranking.ranked = !ranking.moves.empty();
  return ranking;
}

RootRanking RankRoot(const Tablebases& tables, const Board& b, const TablebaseOptions& options,
                     const std::vector<Move>& searchMoves) {
  RootRanking ranking = RankRootMoves(tables, b, options);
  bool first = true;
  for (const RankedMove& ranked : ranking.moves) {
    if (!searchMoves.empty() && std::find(searchMoves.begin(), searchMoves.end(), ranked.mv) == searchMoves.end())
      continue;
    // Ranks of lost moves are negative, so the first allowed move sets topRank outright: with -5
    // and -8 the best is -5, where a starting 0 would have beaten both.
    if (first || ranked.rank > ranking.topRank) ranking.topRank = ranked.rank;
    first = false;
  }
  bool solved = ranking.ranked && ranking.byDtz;
  // A root ranked by DTZ turns probing off in the tree; otherwise the option and the largest
  // loaded table bound it.
  ranking.probeLimit = solved ? 0 : std::min(options.probeLimit, tables.largest);
  return ranking;
}

int RootRank(const RootRanking& ranking, Move mv) {
  for (const RankedMove& ranked : ranking.moves)
    if (ranked.mv == mv) return ranked.rank;
  // A move without a rank ties with the best, so at a root outside the tables all moves rank
  // equal.
  return ranking.topRank;
}

int ShownScore(const RootRanking& ranking, Move mv, int score) {
  if (score >= MATE_BOUND || score <= -MATE_BOUND) return score;
  for (const RankedMove& ranked : ranking.moves)
    if (ranked.mv == mv) return ranked.score;
  return score;
}

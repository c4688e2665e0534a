/*
 * Holds the table of engine options and the code that finds a row, parses text for it and puts the
 * value in force. SetOption parses first and calls the row's apply function only with a value that
 * fits the row's type and range, so the apply functions do not check again. Each apply function
 * writes to the session or its search control, and its current counterpart reads the value back
 * from there. Settings that cannot be read back from the search options as they were given are
 * kept in s.held.
 */
#include "shell/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "search/tablebase.h"
#include "search/thread.h"
#include "search/transtable.h"
#include "shell/report.h"
#include "shell/session.h"
#include "shell/words.h"

namespace {

OptionValue Number(int number) { return OptionValue{number, ""}; }

// The resize can fail, and its result is passed on so that the caller learns whether the new size
// is in force.
bool ApplyHash(Session& s, const OptionValue& v) { return ResizeHash(s, s.control.table, v.number); }
// Worked out from the entries the table really has, not from the number last asked for: 33554432
// bytes of entries give 32. A table that rounds to 0 is shown as 1, the lowest value the row
// accepts.
OptionValue CurrentHash(const Session& s) {
  int mb = int(std::lround(double(s.control.table.count) * sizeof(HashEntry) / 1048576.0));
  return Number(mb < 1 ? 1 : mb);
}

// This is the one live row, so it may be applied while a search is running; it does no more than
// store a number.
bool ApplyMultiPv(Session& s, const OptionValue& v) {
  s.control.options.multiPV = v.number;
  return true;
}
OptionValue CurrentMultiPv(const Session& s) { return Number(s.control.options.multiPV); }

bool ApplyLimitStrength(Session& s, const OptionValue& v) {
  s.control.options.strengthLimited = v.number != 0;
  return true;
}
OptionValue CurrentLimitStrength(const Session& s) { return Number(s.control.options.strengthLimited); }

// The rating as given is kept in s.held as well, because CurrentElo answers from there and not
// from the search options.
bool ApplyElo(Session& s, const OptionValue& v) {
  s.held.elo = v.number;
  SetStrengthElo(s.control.options, v.number);
  return true;
}
OptionValue CurrentElo(const Session& s) { return Number(s.held.elo); }

// 9999 leaves the ceiling as it is, so what is in force stays announced.
bool ApplyKnps(Session& s, const OptionValue& v) {
  if (v.number != 9999) s.held.knps = v.number;
  SetKnps(s.control.options, v.number);
  return true;
}
OptionValue CurrentKnps(const Session& s) { return Number(s.held.knps); }

// The count has to be stored before PrepareThreads runs, since that call is given only the control
// and finds the new number there.
bool ApplyThreads(Session& s, const OptionValue& v) {
  SetThreads(s.control.options, v.number);
  PrepareThreads(s.control);
  return true;
}
OptionValue CurrentThreads(const Session& s) { return Number(s.control.options.threads); }

bool ApplyMoveOverhead(Session& s, const OptionValue& v) {
  SetMoveOverhead(s.control.options, v.number);
  return true;
}
OptionValue CurrentMoveOverhead(const Session& s) { return Number(s.control.options.moveOverheadMs); }

// The book is used only when OwnBook is on and analysis mode is off. Both apply functions store
// their own flag and then call this, so the order in which the two options arrive does not matter,
// and leaving analysis mode brings back whatever OwnBook last said.
void UpdateBookUse(Session& s) { s.control.options.useBook = s.held.ownBook && !s.held.analyseMode; }

bool ApplyOwnBook(Session& s, const OptionValue& v) {
  s.held.ownBook = v.number != 0;
  UpdateBookUse(s);
  return true;
}
OptionValue CurrentOwnBook(const Session& s) { return Number(s.held.ownBook); }

bool ApplyAnalyseMode(Session& s, const OptionValue& v) {
  s.held.analyseMode = v.number != 0;
  UpdateBookUse(s);
  return true;
}
OptionValue CurrentAnalyseMode(const Session& s) { return Number(s.held.analyseMode); }

// Only the flag changes here; the board keeps its position. SetGamePosition and SetGameStart pass
// the flag on when they next set one up.
bool ApplyChess960(Session& s, const OptionValue& v) {
  s.chess960 = v.number != 0;
  return true;
}
OptionValue CurrentChess960(const Session& s) { return Number(s.chess960); }

bool ApplyPonder(Session& s, const OptionValue& v) {
  s.ponderOn = v.number != 0;
  return true;
}
OptionValue CurrentPonder(const Session& s) { return Number(s.ponderOn); }

// Emptying the table alone would leave what the main thread's heuristics have gathered, so these
// are reset too. The value is ignored, as a button carries none.
bool ClearHash(Session& s, const OptionValue&) {
  Clear(s.control.table);
  MainThread(s.control).heuristics = Heuristics{};
  return true;
}

// An empty path that stays empty says nothing, so start-up and front ends that send every
// default print no line for it.
bool ApplySyzygyPath(Session& s, const OptionValue& v) {
  // "<empty>" is how UCI writes an empty string. Clearing a path that was set still goes through
  // LoadTablebases, with an empty path. The test needs the old path, so s.held.syzygyPath is
  // overwritten only afterwards.
  std::string path = v.text == "<empty>" ? "" : v.text;
  if (!path.empty() || !s.held.syzygyPath.empty()) SayTablebases(s, LoadTablebases(s.control.tablebases, path));
  s.held.syzygyPath = path;
  return true;
}
OptionValue CurrentSyzygyPath(const Session& s) { return OptionValue{0, s.held.syzygyPath}; }

bool ApplySyzygyProbeDepth(Session& s, const OptionValue& v) {
  SetTablebaseProbeDepth(s.control.options, v.number);
  return true;
}
OptionValue CurrentSyzygyProbeDepth(const Session& s) { return Number(s.control.options.tablebases.probeDepth); }

bool ApplySyzygy50MoveRule(Session& s, const OptionValue& v) {
  s.control.options.tablebases.rule50 = v.number != 0;
  return true;
}
OptionValue CurrentSyzygy50MoveRule(const Session& s) { return Number(s.control.options.tablebases.rule50); }

bool ApplySyzygyProbeLimit(Session& s, const OptionValue& v) {
  SetTablebaseProbeLimit(s.control.options, v.number);
  return true;
}
OptionValue CurrentSyzygyProbeLimit(const Session& s) { return Number(s.control.options.tablebases.probeLimit); }

// The first rows keep the order in which front ends have always seen them.
const std::vector<OptionRow> OPTIONS = {
    {.name = "Hash",
     .settingKey = "HashMB",
     .type = OPTION_SPIN,
     .defaultValue = Number(32),
     .min = 1,
     .max = 1024,
     .apply = ApplyHash,
     .current = CurrentHash},
    {.name = "MultiPV",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = 64,
     .live = true,
     .apply = ApplyMultiPv,
     .current = CurrentMultiPv},
    {.name = "UCI_LimitStrength",
     .settingKey = "UCI_LimitStrength",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .apply = ApplyLimitStrength,
     .current = CurrentLimitStrength},
    {.name = "UCI_Elo",
     .settingKey = "UCI_Elo",
     .type = OPTION_SPIN,
     .defaultValue = Number(2500),
     .min = 1200,
     .max = 2500,
     .apply = ApplyElo,
     .current = CurrentElo},
    {.name = "LimitKNPS",
     .settingKey = "LimitKNPS",
     .type = OPTION_SPIN,
     .defaultValue = Number(9999),
     .min = 1,
     .max = 9999,
     .apply = ApplyKnps,
     .current = CurrentKnps},
    {.name = "Threads",
     .settingKey = "Threads",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = MAX_THREADS,
     .uciOnly = true,  // xboard says "cores N"
     .apply = ApplyThreads,
     .current = CurrentThreads},
    {.name = "Move Overhead",
     .settingKey = "MoveOverhead",
     .type = OPTION_SPIN,
     .defaultValue = Number(MOVE_OVERHEAD_MS),
     .min = 0,
     .max = MAX_MOVE_OVERHEAD_MS,
     .apply = ApplyMoveOverhead,
     .current = CurrentMoveOverhead},
    {.name = "OwnBook",
     .settingKey = "OwnBook",
     .type = OPTION_CHECK,
     .defaultValue = Number(1),
     .apply = ApplyOwnBook,
     .current = CurrentOwnBook},
    {.name = "UCI_AnalyseMode",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .apply = ApplyAnalyseMode,
     .current = CurrentAnalyseMode},
    {.name = "Clear Hash", .type = OPTION_BUTTON, .apply = ClearHash},
    // xboard says "hard" and "easy" instead.
    {.name = "Ponder",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .uciOnly = true,
     .apply = ApplyPonder,
     .current = CurrentPonder},
    // xboard says "variant fischerandom" instead.
    {.name = "UCI_Chess960",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .uciOnly = true,
     .apply = ApplyChess960,
     .current = CurrentChess960},
    // xboard sets the path with egtpath.
    {.name = "SyzygyPath",
     .settingKey = "SyzygyPath",
     .type = OPTION_STRING,
     .uciOnly = true,
     .apply = ApplySyzygyPath,
     .current = CurrentSyzygyPath},
    {.name = "SyzygyProbeDepth",
     .settingKey = "SyzygyProbeDepth",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = MAX_PLY,
     .apply = ApplySyzygyProbeDepth,
     .current = CurrentSyzygyProbeDepth},
    {.name = "Syzygy50MoveRule",
     .settingKey = "Syzygy50MoveRule",
     .type = OPTION_CHECK,
     .defaultValue = Number(1),
     .apply = ApplySyzygy50MoveRule,
     .current = CurrentSyzygy50MoveRule},
    {.name = "SyzygyProbeLimit",
     .settingKey = "SyzygyProbeLimit",
     .type = OPTION_SPIN,
     .defaultValue = Number(TABLEBASE_MAX_PIECES),
     .min = 0,
     .max = TABLEBASE_MAX_PIECES,
     .apply = ApplySyzygyProbeLimit,
     .current = CurrentSyzygyProbeLimit},
};

// Compares whole names, not prefixes: a different length fails at once. The casts are needed
// because tolower is undefined for negative char values.
bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The default case serves combos, giving for instance "one of a, b". Strings and buttons accept
// any text, so no refusal asks for their wording.
std::string Expected(const OptionRow& row) {
  switch (row.type) {
    case OPTION_SPIN:
      return "a whole number from " + std::to_string(row.min) + " to " + std::to_string(row.max);
    case OPTION_CHECK:
      return "true or false";
    default: {
      std::string list = "one of";
      for (size_t i = 0; i < row.choices.size(); i++) list += (i ? ", " : " ") + row.choices[i];
      return list;
    }
  }
}

}  // namespace

const std::vector<OptionRow>& OptionTable() { return OPTIONS; }

// The pointer leads into the constant table, so it stays valid while the program runs and must not
// be freed.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : OPTIONS)
    if (SameName(name, row.name)) return &row;
  return nullptr;
}

std::string ValueText(const OptionRow& row, const OptionValue& value) {
  switch (row.type) {
    case OPTION_SPIN:
      return std::to_string(value.number);
    case OPTION_CHECK:
      return value.number ? "true" : "false";
    default:
      return value.text;
  }
}

// The value is overwritten even when the text is refused, so callers should use it only after
// true. On success why is left untouched.
bool ParseOptionValue(const OptionRow& row, const std::string& text, OptionValue& value, std::string& why) {
  value = OptionValue{};
  value.text = text;
  switch (row.type) {
    case OPTION_SPIN: {
      const char* start = text.c_str();
      char* end = nullptr;
      // strtoll reports overflow through errno but never clears it, so an old error would
      // otherwise refuse a good number.
      errno = 0;
      long long number = std::strtoll(start, &end, 10);
      // Empty text leaves end at start, "12x" and "12 " stop before the terminator, and too many
      // digits set errno. Leading blanks, which strtoll would skip, are refused separately.
      bool whole = end != start && *end == 0 && errno == 0 && !std::isspace(static_cast<unsigned char>(*start));
      if (whole && number >= row.min && number <= row.max) {
        // The range test comes first, and min and max are ints, so the cast loses nothing.
        value.number = int(number);
        return true;
      }
      break;
    }
    case OPTION_CHECK: {
      // Tarvik.ini has always taken any number, not 0 meaning on.
      std::string word = Lower(text);
      const char* start = word.c_str();
      char* end = nullptr;
      long long number = std::strtoll(start, &end, 10);
      // "2" and "-1" switch the option on and "0" switches it off, while "yes", "1x" and empty
      // text are refused.
      if (word == "true" || word == "false" || (end != start && *end == 0)) {
        value.number = word == "true" || (word != "false" && number != 0);
        return true;
      }
      break;
    }
    case OPTION_COMBO:
      for (const std::string& choice : row.choices) {
        if (SameName(text, choice.c_str())) {
          // The table's own spelling replaces the typed one, so the apply function can compare
          // exactly.
          value.text = choice;
          return true;
        }
      }
      break;
    case OPTION_STRING:
    case OPTION_BUTTON:
      return true;
  }
  why = Quoted(text) + " is not " + Expected(row);
  return false;
}

bool SetOption(Session& s, const OptionRow& row, const std::string& text) {
  OptionValue value;
  std::string why;
  if (!ParseOptionValue(row, text, value, why)) {
    // Buttons have no current function. They never get here, because parsing accepts any text for
    // them; a new type of row that can be refused must supply one.
    Tell(s, std::string(row.name) + ": " + why + "; " + row.name + " stays " + ValueText(row, row.current(s)));
    return false;
  }
  // Text that parses is not yet success: apply can still fail, as a hash resize may, and that
  // result is returned.
  return row.apply(s, value);
}

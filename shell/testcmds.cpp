/*
 * Runs EPD suites and loads single positions from numbered lines of a file. The suite command
 * opens the file and passes it to a loop that sets each line up on the session's game board,
 * searches it and prints a running score. One search asks after every iteration whether the
 * current best move fits the line, and stops early once it has fitted at enough growing depths.
 * Both commands read line by line and share two report helpers for lines they can't use.
 */
#include "shell/testcmds.h"

#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "console/files.h"
#include "search/driver.h"
#include "shell/report.h"
#include "shell/words.h"

namespace {

constexpr const char* SKIPPED = "skipped";
constexpr const char* KEPT = "the previous one is kept";

// Whether the engine's current choice is what the line asks for: its SAN or coordinate text
// anywhere in the line; an "am" line without "bm" wants any other move.
bool IsExpectedMove(SearchThread& t, const char* line) {
  bool found = false;
  if (!t.bestLine.empty()) {
    Move move = t.bestLine.front();
    char text[16];
    found = std::strstr(line, MoveToSAN(move, t.board, text)) != nullptr;
    if (!found) found = std::strstr(line, MoveToText(move, text)) != nullptr;
  }
  if (std::strstr(line, "am") && !std::strstr(line, "bm")) found = !found;
  return found;
}

}  // namespace

// Adds to positions and solved, which the caller must start at zero, but overwrites time, in
// seconds. Unless an unbroken run of right answers lasts to the end, time is the whole hard
// budget, so a miss costs the most.
void EpdSolve(Session& s, const char* line, const SearchLimits& limits, int required, int& positions, int& solved,
              double& time) {
  SearchControl& c = s.control;
  SearchThread& t = MainThread(c);
  NewSearch(c.table);
  Clear(c.table);
  BeginSearch(c, SEARCH_EPDTEST, s.game, limits);
  StartHelpers(c, HelperDeepening(REOPEN_BOTH_SIDES));
  time = c.budget.hardMs / 1000.0;
  int streak = 0, deepest = 0;
  Deepen(t, REOPEN_BOTH_SIDES, [&](const Iteration& it) {
    // A failed window completes only the depth before it: a repeated depth adds nothing to the streak.
    int completed = it.inWindow ? it.depth : it.depth - 1;
    if (IsExpectedMove(t, line)) {
      // With required at 3, right answers at completed depths 6, 7 and 8 end the search. A wrong
      // one between them puts the streak back to 0 but leaves deepest alone, so the new streak can
      // begin only at a greater depth.
      if (completed > deepest) {
        streak += 1;
        deepest = completed;
      }
      Highlight(true);
      Out(" yes ");
      Highlight(false);
      if (streak == 1) time = ElapsedMs(c) / 1000.0;
    } else {
      Out("  no ");
      time = c.budget.hardMs / 1000.0;
      streak = 0;
    }
    if (streak >= required) Highlight(true);
    if (c.options.strengthLimited) ThrottleStrength(t);
    PrintThinking(s, t, it.depth, it.score, it.marker);
    Highlight(false);
    return streak >= required || NoNewIteration(c.budget, it.inWindow, it.depth, ElapsedMs(c));
  });
  StopHelpers(c);
  positions += 1;
  // A streak still running when the time budget ends the search counts as solved, even if it is
  // shorter than required.
  if (streak > 0) solved += 1;
}

void EpdTest(Session& s, FILE* file, double seconds, int required) {
  // The suite overwrites the game board line by line, so the user's position is kept here and put
  // back after the loop.
  Board kept = s.game;
  int ms = SecondsToMs(seconds);
  if (ms > 0) {
    SetSearchTime(s.limits, ms);
  } else {
    SetDepthLimit(s.limits, 1);  // no time is the least search, not an endless one
  }
  int positions = 0, solved = 0;
  double time = 0, sumSquares = 0;
  std::string line;
  // Skipped lines advance the number too, so the messages name the line as it stands in the file.
  for (int number = 1; !s.quit; ++number) {
    LineRead read = ReadFileLine(file, line);
    if (read == LINE_END) break;
    if (read == LINE_TOO_LONG) {
      ReportLongFileLine(number, SKIPPED);
      continue;
    }
    // A line too short to be a position (an empty one) ends the suite.
    if (line.size() < 5) {
      OutF("%s\n\n", line.c_str());
      break;
    }
    if (!SetPlayablePosition(s.game, line.c_str(), s.chess960)) {
      ReportBadPosition(number, line.c_str(), SKIPPED);
      continue;
    }
    OutF("%s\n\n", line.c_str());
    EpdSolve(s, line.c_str(), s.limits, required, positions, solved, time);
    OutF("\nScore: %d / ", solved);
    OutF("%d\n", positions);
    // Times of 2 and 4 seconds give (4 + 16) / 2 = 10. The divisor can't be zero, because EpdSolve
    // has just counted this position.
    sumSquares += time * time;
    OutF("<Sq. time> = %lf\n\n", sumSquares / positions);
  }
  s.game = kept;
}

void EpdTestCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) {
    Out("usage: epdtest <file.epd> <seconds>\n");
    return;
  }
  std::string why;
  FILE* file = OpenRegularFile(words[1].c_str(), false, why);
  if (!file) {
    OutF("Unable to open file: %s%s\n", words[1].c_str(), why.c_str());
    return;
  }
  double seconds = words.size() >= 3 ? ReadDouble(words[2]) : 1.0;
  // A value of 0 or less, or a word without digits, is reached by a streak of 0 and ends each
  // search after its first iteration.
  int required = words.size() >= 4 ? ReadInt(words[3]) : 3;
  EpdTest(s, file, seconds, required);
  std::fclose(file);
}

void LoadCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  // Without a name there is nothing to open; the message shows the empty name.
  std::string name = words.size() >= 2 ? words[1] : "";
  std::string why;
  FILE* file = name.empty() ? nullptr : OpenRegularFile(name.c_str(), false, why);
  if (!file) {
    OutF("Can't open file: %s%s\n", name.c_str(), why.c_str());
    return;
  }
  int wanted = words.size() >= 3 ? ReadInt(words[2]) : 1;
  std::string text;
  LineRead read = LINE_END;
  // Reads and drops lines until text holds the wanted one. Overlong lines before it count as lines
  // and do no harm, since read keeps just the last result.
  for (int number = 1; number <= wanted && (read = ReadFileLine(file, text)) != LINE_END; ++number) {
  }
  std::fclose(file);
  // A wanted number below 1 never enters the loop, and a file with fewer lines leaves LINE_END in
  // read; both end here.
  if (wanted < 1 || read == LINE_END) {
    Out("Incorrect line number\n");
  } else if (read == LINE_TOO_LONG) {
    ReportLongFileLine(wanted, KEPT);
  } else if (!SetPlayablePosition(s.game, text.c_str(), s.chess960)) {
    ReportBadPosition(wanted, text.c_str(), KEPT);
  } else {
    OutF("%s\n\n", text.c_str());
  }
}

void ReportLongFileLine(int number, const char* outcome) {
  OutF("line %d: longer than %d characters, %s\n", number, MAX_LINE_LENGTH, outcome);
}

void ReportBadPosition(int number, const char* text, const char* outcome) {
  OutF("line %d: not a playable position, %s: %s\n", number, outcome, text);
}

/*
 * Searches the positions of the chosen games of a PGN file and writes the games back with
 * evaluations, verdicts and an SVG graph beside the output for each analysed game. AnnotateCommand
 * turns the words into an AnnotateJob and supplies the progress sink. Annotate then reads the file
 * twice: Count sizes the work, and the second pass searches a game's positions into a vector, from
 * which Annotated judges each move by the entries before and after it. Both passes must choose
 * games by the same rules, or the estimate of the time left goes wrong.
 */
#include "shell/annotate.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "board/notation.h"
#include "book/pgngame.h"
#include "book/pgnwriter.h"
#include "console/console.h"
#include "console/files.h"
#include "search/assess.h"
#include "shell/evalgraph.h"
#include "shell/judge.h"
#include "shell/version.h"
#include "shell/words.h"

namespace {

// ReadAnnotateWords also states this value as the text "1 s a move", so the two have to change
// together.
constexpr double DEFAULT_SECONDS = 1.0;
constexpr size_t VARIATION_PLIES = 12;  // of a better line: enough to show the point of it

const char* const USAGE = "usage: annotate IN.pgn OUT.pgn [SECONDS | depth N] [white|black|both] [FIRST-LAST]";

// Splits at the first dash: "3-7" gives 3 and 7, and "3-" leaves last at 0, to the end of the
// file. "-7" fails for its empty first part, "0-4" because games count from 1, and "7-3" because
// it runs backwards. The job may already hold the new numbers when this returns false, so the
// caller must give it up.
bool ReadRange(const std::string& word, AnnotateJob& job) {
  size_t dash = word.find('-');
  std::string from = word.substr(0, dash), to = word.substr(dash + 1);
  auto digits = [](const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; };
  if (from.empty() || !digits(from) || !digits(to)) return false;
  job.first = ReadInt(from);
  job.last = to.empty() ? 0 : ReadInt(to);
  return job.first >= 1 && (job.last == 0 || job.last >= job.first);
}

// The unit changes at 90 seconds and again at 90 minutes: 80 gives "80 s", 600 gives "10 min" and
// 5400 gives "1 h 30 min".
std::string Duration(double seconds) {
  char text[48];
  if (seconds < 90) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else if (seconds < 5400) {
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  } else {
    std::snprintf(text, sizeof text, "%d h %02d min", int(seconds / 3600), int(seconds / 60) % 60);
  }
  return text;
}

std::string Players(const PgnGame& game) {
  const std::string* white = FindTag(game, "White");
  const std::string* black = FindTag(game, "Black");
  return (white ? *white : "?") + " - " + (black ? *black : "?");
}

// What a search found at one position of the game.
struct Position {
  Assessment found;
  bool whiteToMove;
  // A search scores for the side to move, while comments and graph need one fixed side: 50 with
  // Black to move becomes -50.
  int WhiteScore() const { return whiteToMove ? found.score : -found.score; }
};

// One side's running sums. The counts are indexed by MoveClass, so a new class needs room in the
// array.
struct Tally {
  int judged = 0;
  int loss = 0;
  int counts[4] = {};
};

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SideSummary(const char* side, const Tally& t) {
  // Adding half the divisor rounds to the nearest centipawn: a loss of 101 over 3 moves is (101 +
  // 1) / 3 = 34. A side without a judged move gets 0 instead of a division by zero.
  int average = t.judged > 0 ? (t.loss + t.judged / 2) / t.judged : 0;
  return std::string(side) + ": average loss " + Plural(average, "centipawn", "centipawns") + ", " +
         Plural(t.counts[MOVE_INACCURACY], "inaccuracy", "inaccuracies") + ", " +
         Plural(t.counts[MOVE_MISTAKE], "mistake", "mistakes") + ", " +
         Plural(t.counts[MOVE_BLUNDER], "blunder", "blunders") + ".";
}

std::string EngineSummary(const SearchControl& c, const AnnotateJob& job) {
  // The product is taken in 64 bits, and half a megabyte is added before the shift so that the
  // size is rounded, not cut off.
  long long megabytes = (static_cast<long long>(c.table.count) * 24 + (1 << 19)) >> 20;
  std::string text = std::string(VERSION_STRING) + ", " + job.limitText + ", " +
                     Plural(c.options.threads, "thread", "threads") + ", hash " + std::to_string(megabytes) + " MB";
  if (c.tablebases.largest > 0) text += ", tablebases of up to " + std::to_string(c.tablebases.largest) + " pieces";
  return text + ".";
}

// The notes and the picture of a game whose every position was searched: positions[i] is before move i.
struct Annotation {
  GameNotes notes;
  std::vector<GraphPoint> points;
};

// Needs one more position than the game has moves, because move i is judged from positions[i] and
// positions[i + 1]. The board is replayed alongside to know the mover and to write the better move
// in notation.
Annotation Annotated(const SearchControl& c, const AnnotateJob& job, const PgnGame& game,
                     const std::vector<Position>& positions) {
  Annotation a;
  Tally tally[2];
  Board board = game.start;
  for (size_t i = 0; i < game.moves.size(); i++) {
    const Position& before = positions[i];
    const Position& after = positions[i + 1];
    int mover = board.side;
    PlyNote note;
    // A mated position gets no %eval comment, and its graph point goes to the full mate score for
    // the side that gave mate.
    bool mated = after.found.gameOver == GAME_MATED;
    note.comment = mated ? "" : "[%eval " + EvalText(after.WhiteScore()) + "]";
    GraphPoint point{mated ? (mover == WHITE ? MATE_SCORE : -MATE_SCORE) : after.WhiteScore(), MOVE_GOOD};
    const std::vector<Move>& best = before.found.line;
    // A position without a best line offers nothing to compare with, so its move is left out of
    // the tally altogether and doesn't dilute the average.
    if (job.judged[mover] && !best.empty()) {
      // The position after the move is scored for the opponent, hence the minus: 30 before and 70
      // after compare as 30 against -70, both seen by the mover.
      int bestScore = before.found.score, played = -after.found.score;
      // Two separate searches can disagree about the same move. Playing the engine's own choice
      // therefore counts as good with no loss, whatever the second score says.
      bool bestPlayed = best[0] == game.moves[i];
      MoveClass kind = bestPlayed ? MOVE_GOOD : JudgeMove(bestScore, played);
      Tally& t = tally[mover];
      t.judged++;
      t.loss += bestPlayed ? 0 : CentipawnLoss(bestScore, played);
      t.counts[kind]++;
      if (kind != MOVE_GOOD) {
        std::string san = SanWithCheck(best[0], board);
        note.nag = Nag(kind);
        note.comment += " (" + EvalText(before.WhiteScore()) + " -> " + EvalText(after.WhiteScore()) + ") " +
                        VerdictComment(kind, bestScore, played, san);
        note.line.assign(best.begin(), best.begin() + std::min(best.size(), VARIATION_PLIES));
        point.mark = kind;
      }
    }
    a.notes.plies.push_back(note);
    a.points.push_back(point);
    // Comes last in the loop, since the mover and the notation of the better move are both taken
    // from the board before the move.
    MakeMove(board, game.moves[i]);
  }
  a.notes.tags.emplace_back("Annotator", VERSION_STRING);
  a.notes.comment = EngineSummary(c, job);
  if (job.judged[WHITE]) a.notes.comment += " " + SideSummary("White", tally[WHITE]);
  if (job.judged[BLACK]) a.notes.comment += " " + SideSummary("Black", tally[BLACK]);
  return a;
}

// What both passes over the file count: the games taken and the positions they will search.
struct Plan {
  int games = 0;
  long long positions = 0;
};

std::unique_ptr<PgnGameReader> OpenGames(FILE* file) {
  auto reader = std::make_unique<PgnGameReader>();  // its buffer is too large for every stack
  PgnGamesOpen(*reader, file);
  return reader;
}

// Applies the same range test as the main loop of Annotate and leaves the file position moved, so
// the caller rewinds before the second pass.
Plan Count(FILE* file, const AnnotateJob& job) {
  Plan plan;
  std::unique_ptr<PgnGameReader> reader = OpenGames(file);
  PgnGameReader& games = *reader;
  PgnGame game;
  for (int number = 1; PgnNextGame(games, game); number++) {
    if (job.last != 0 && number > job.last) break;
    if (number < job.first) continue;
    plan.games++;
    // A game of 40 plies takes 41 searches, as the last move is judged by the position after it.
    // Games with a problem or without moves are never searched and add nothing.
    if (game.problem.empty() && !game.moves.empty()) plan.positions += long(game.moves.size()) + 1;
  }
  return plan;
}

// Compares the files themselves, so two spellings of one path still match. With an error code the
// library returns false instead of throwing, which lets an output that doesn't exist yet pass.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
}

// A stop, quit or Ctrl+C: the search withdrew its result.
bool Interrupted(const SearchControl& c) { return c.moveWithdrawn || InterruptCaught(); }

}  // namespace

std::string GraphPath(const std::string& output, int game) {
  std::string stem = output;
  size_t dot = stem.rfind('.');
  size_t slash = stem.find_last_of("/\\");
  // Only a dot after the last slash starts an extension: "games.v2/out" keeps its dot and gives
  // "games.v2/out-3.svg".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
  return stem + "-" + std::to_string(game) + ".svg";
}

// Words after the two paths may come in any order, and a later one overrides an earlier one of its
// kind. Each change of the limit also sets limitText, which the summary of the game quotes.
bool ReadAnnotateWords(const std::vector<std::string>& words, AnnotateJob& job, std::string& why) {
  if (words.size() < 3) {
    why = USAGE;
    return false;
  }
  job.input = words[1];
  job.output = words[2];
  SetSearchTime(job.limits, SecondsToMs(DEFAULT_SECONDS));
  job.limitText = "1 s a move";
  for (size_t i = 3; i < words.size(); i++) {
    const std::string& word = words[i];
    // Takes two words at once, hence the extra step of i below. "depth" without a number of at
    // least 1 after it falls through to the error at the end.
    if (word == "depth" && i + 1 < words.size() && ReadInt(words[i + 1]) >= 1) {
      SetDepthLimit(job.limits, ReadInt(words[++i]));
      job.limitText = "depth " + std::to_string(job.limits.depthLimit);
    } else if (word == "white" || word == "black" || word == "both") {
      job.judged[WHITE] = word != "black";
      // Tested before numbers, so a word such as "-5" is refused as a range and never reaches the
      // time branch.
      job.judged[BLACK] = word != "white";
    } else if (word.find('-') != std::string::npos) {
      if (!ReadRange(word, job)) {
        why = "annotate: not a range of games: " + word;
        return false;
      }
    } else if (word.find_first_not_of("0123456789.") == std::string::npos && SecondsToMs(ReadDouble(word)) > 0) {
      SetSearchTime(job.limits, SecondsToMs(ReadDouble(word)));
      char text[48];
      std::snprintf(text, sizeof text, "%g s a move", ReadDouble(word));
      job.limitText = text;
    } else {
      why = "annotate: not a time, a depth, a side or a range: " + word + "\n" + USAGE;
      return false;
    }
  }
  return true;
}

void Annotate(SearchControl& c, const AnnotateJob& job, const ProgressSink& say) {
  std::string why;
  FILE* file = OpenRegularFile(job.input.c_str(), true, why);
  if (!file) {
    say("annotate: can't open " + job.input + (why.empty() ? ": no such file" : why), true);
    return;
  }
  // Must come before BeginSave, so that the input is never opened as the place to write.
  if (SameFile(job.input, job.output)) {
    std::fclose(file);
    say("annotate: " + job.output + " is the input file; the games go to another one", true);
    return;
  }
  SafeSave save;
  if (!BeginSave(save, job.output.c_str(), why)) {
    std::fclose(file);
    say("annotate: can't write " + job.output + why, true);
    return;
  }
  Plan plan = Count(file, job);
  // Count has read ahead in the same FILE, and the second pass has to start at the first game
  // again.
  std::rewind(file);

  // The reporter is put back after the loop. Nothing inside the loop returns, so every way out
  // passes the lines that restore it and end the catching of interrupts.
  SearchReporter* reporter = c.reporter;
  c.reporter = nullptr;  // the games are the report
  CatchInterrupt(true);
  std::unique_ptr<PgnGameReader> reader = OpenGames(file);
  PgnGameReader& games = *reader;
  PgnGame game;
  int done = 0, written = 0;
  long long searched = 0;
  int64_t start = NowMs();
  bool stopped = false;
  for (int number = 1; !stopped && PgnNextGame(games, game); number++) {
    if (job.last != 0 && number > job.last) break;
    if (number < job.first) continue;
    done++;
    std::string head =
        "game " + std::to_string(done) + " of " + std::to_string(plan.games) + " (" + Players(game) + ")";
    // Such a game is copied with a note and counts as written, but it gets no graph and takes no
    // search time.
    if (!game.problem.empty()) {
      say("annotate: game " + std::to_string(number) + ", " + game.problem + ": copied as it was, not analysed", true);
      SaveMore(save, WriteGameAsRead(game, "Not analysed: " + game.problem + "."));
      written++;
      continue;
    }
    Clear(c.table);  // each game as if annotated alone
    std::vector<Position> positions;
    Board board = game.start;
    for (size_t i = 0; i <= game.moves.size() && !game.moves.empty(); i++) {
      if (i > 0) MakeMove(board, game.moves[i - 1]);
      positions.push_back({Assess(c, board, job.limits), board.side == WHITE});
      // Checked before the result counts as searched. The interrupted game is then dropped whole,
      // as Annotated needs all its positions.
      if (Interrupted(c)) {
        stopped = true;
        break;
      }
      searched++;
      double perPosition = (NowMs() - start) / 1000.0 / double(searched);
      std::string left = Duration(perPosition * double(plan.positions - searched));
      say(head + ": move " + std::to_string(i / 2 + 1) + " of " + std::to_string((game.moves.size() + 1) / 2) +
              ", about " + left + " left",
          false);
    }
    if (stopped) break;
    Annotation a = Annotated(c, job, game, positions);
    SaveMore(save, WriteAnnotatedGame(game, a.notes));
    written++;
    const std::string* result = FindTag(game, "Result");
    // Uses the game's number in the file, not its place in the job: a range of 5-7 makes pictures
    // 5, 6 and 7. A picture that can't be written is reported, and the job goes on.
    std::string svg = GraphPath(job.output, number);
    std::string title = Players(game) + ", " + (result ? *result : game.result);
    if (!SaveWholeFile(svg.c_str(), EvaluationGraph(a.points, game.start.ply, title), why))
      say("annotate: can't write " + svg + why, true);
    // Nothing has been searched yet if the first games have no moves, so the division needs this
    // guard.
    double perPosition = searched > 0 ? (NowMs() - start) / 1000.0 / double(searched) : 0;
    say(head + ": " + Plural(int(game.moves.size() + 1) / 2, "move", "moves") + ", about " +
            Duration(perPosition * double(plan.positions - searched)) + " left",
        true);
  }
  CatchInterrupt(false);
  c.reporter = reporter;
  std::fclose(file);
  // Runs after a stop as well, which is how the games finished before it still reach the output.
  if (!FinishSave(save, why)) {
    say("annotate: can't write " + job.output + why, true);
    return;
  }
  say("annotate: " + Plural(written, "game", "games") + " written to " + job.output +
          (stopped ? " (stopped: the game under way was left out)" : ""),
      true);
}

void AnnotateCommand(Session& s, const char* line) {
  bool console = s.protocol == MODE_CONSOLE;
  // At a console the line of the game under way is rewritten in place, blanks covering a longer one.
  size_t openLength = 0;
  ProgressSink say = [&](const std::string& text, bool final) {
    if (!console) {
      if (final) OutF("info string %s\n", text.c_str());
      return;
    }
    // With 40 characters on the open line and 32 in the new text, 8 blanks wipe out the rest. A
    // final text ends the line, so the next one starts with no length to cover.
    std::string cover(openLength > text.size() ? openLength - text.size() : 0, ' ');
    OutF("%s%s%s%s", openLength > 0 ? "\r" : "", text.c_str(), cover.c_str(), final ? "\n" : "");
    openLength = final ? 0 : text.size();
  };
  AnnotateJob job;
  std::string why;
  if (!ReadAnnotateWords(SplitWords(line), job, why)) {
    say(why, true);
    return;
  }
  Annotate(s.control, job, say);
}

// The search's reports in the protocol's words: the position, the book move, thinking and info
// lines, the current root move, the answer, messages to the user, and the table's size.
#pragma once
#include <string>

#include "search/driver.h"
#include "shell/session.h"

// The reporter the entry point installs in the session's control block; the main thread calls it.
class ProtocolReporter : public SearchReporter {
 public:
  explicit ProtocolReporter(const Session& s) : session(s) {}
  void Started(const SearchThread& t) override;
  void BookMove(const SearchThread& t, const std::string& listing) override;
  void Iteration(SearchThread& t, int depth, int score, const char* marker) override;
  void CurrentMove(const SearchThread& t, Move mv, int number) override;

 private:
  const Session& session;
};

// marker: "" inside the window, "!" fail high, "?" fail low. Reads the main thread's lines.
void PrintThinking(const Session& s, const SearchThread& t, int depth, int score, const char* marker);
void PrintCurrMove(Move mv, int number);
// The end of a Think: the game's end, or the move, which is then played on game; a UCI front end
// always hears "bestmove", with the reply it expects when namePonder is set.
void Answer(const Session& s, const SearchResult& result, Board& game, bool namePonder);
// A message of one line to the user in the words of the protocol: UCI's info string, xboard's
// telluser (without popUp a comment, which an xboard GUI shows in its log only), the console's
// plain line.
void Tell(const Session& s, const std::string& text, bool popUp = true);
// What loading the tablebases found: a path with no folder there is said without a pop-up in
// xboard mode.
void SayTablebases(const Session& s, const TablebaseLoad& load);
// Resizes the table and reports the size it has (or keeps).
bool ResizeHash(const Session& s, TransTable& table, double megabytes);

/*
 * Checks that PGN text is split into games with their moves, tags and problems, and that games are
 * written back with or without added notes. Text goes through a file in the fixture's scratch
 * folder into PgnGame values, which are compared through Sans or passed to WriteAnnotatedGame and
 * WriteGameAsRead. Some tests read the written text again to show that the moves survive the round
 * trip.
 */
#include <cstdio>

#include "book/pgngame.h"
#include "book/pgnwriter.h"
#include "booktest.h"

namespace {

// Every game of the text, read as annotate reads them.
std::vector<PgnGame> ReadGames(const std::string& text) {
  WriteFile("games.pgn", text);
  FILE* file = std::fopen("games.pgn", "rb");
  // One reader serves all calls, so PgnGamesOpen has to clear whatever the previous text left in
  // it.
  static PgnGameReader games;
  PgnGamesOpen(games, file);
  std::vector<PgnGame> all;
  PgnGame game;
  while (PgnNextGame(games, game)) all.push_back(game);
  std::fclose(file);
  return all;
}

// The moves of a line played from the position after before.
std::vector<Move> Line(const std::string& before, const std::string& moves) {
  Board b = Play(before);
  std::vector<Move> line;
  std::istringstream words(moves);
  for (std::string word; words >> word;) {
    // Each move is read in the position left by the one before it, so it has to be played before
    // the next word is looked at.
    line.push_back(MoveFromText(word.c_str(), b));
    MakeMove(b, line.back());
  }
  return line;
}

// Replays the game from its own start position, which may come from a FEN tag. The text of a move
// depends on the position before it, so it is written first and the move made afterwards.
std::string Sans(const PgnGame& game) {
  std::string text;
  Board b = game.start;
  for (Move mv : game.moves) {
    if (!text.empty()) text += ' ';
    text += SanWithCheck(mv, b);
    MakeMove(b, mv);
  }
  return text;
}

// Holds one of each thing a writer could lose: escaped quotes, a comment before the first move, a
// !? mark, a NAG, a variation inside a variation, and a comment with two commands.
const char* ANNOTATED = R"([Event "Club"]
[White "A \"Ace\" B"]
[Black "C"]
[Result "1-0"]

{Before the game} 1. e4 e5!? 2. Nf3 $1 {develops} (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6
3. Bb5 {[%eval 0.3] [%clk 0:01:00]} a6 1-0
)";

class PgnGameTest : public BookFilesTest {};

}  // namespace

TEST_F(PgnGameTest, GamesComeWithTheirMovesAndWhatSurroundsThem) {
  std::vector<PgnGame> games =
      ReadGames(std::string(ANNOTATED) +
                "\n[White \"X\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 41. e4 *\n"
                "\n[Variant \"Chess960\"]\n[FEN \"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w KQkq - 0 1\"]\n\n"
                "1. a4 d6 2. e3 c5 3. f4 Nd7 4. c3 O-O *\n"
                "\n[Event \"bad\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n"
                "\n[Variant \"Atomic\"]\n\n1. e4 *\n"
                "\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n"
                "\n[Event \"open\"]\n\n1. e4 {never closed\n");
  ASSERT_EQ(games.size(), 7u);
  EXPECT_EQ(Sans(games[0]), "e4 e5 Nf3 Nc6 Bb5 a6");
  EXPECT_EQ(games[0].result, "1-0");
  EXPECT_EQ(*FindTag(games[0], "White"), "A \"Ace\" B");
  EXPECT_EQ(games[0].problem, "");
  EXPECT_EQ(Sans(games[1]), "Kd7 e4");
  // Plies count from 0 at White's first move, so Black to play at move 40 is 2 * 39 + 1 = 79.
  EXPECT_EQ(games[1].start.ply, 79);
  EXPECT_EQ(Sans(games[2]), "a4 d6 e3 c5 f4 Nd7 c3 O-O");
  EXPECT_TRUE(games[2].start.chess960);
  // The moves before the illegal Ke3 are kept; the Nc6 after it is not.
  EXPECT_EQ(Sans(games[3]), "e4 e5");
  EXPECT_EQ(games[3].problem, "move 2. Ke3: not a legal move");
  EXPECT_EQ(games[4].problem, "another variant (Atomic)");
  EXPECT_EQ(games[5].problem, "not a playable position: 8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(games[6].problem, "a comment or variation never closed");
}

// Written back, a game keeps its tags, comments, NAGs and variations; the notes go after the move's
// own NAGs, their line after its own variations, and the game's own evaluations give way.
TEST_F(PgnGameTest, AnnotationsGoBesideWhatTheGameHad) {
  PgnGame game = ReadGames(ANNOTATED)[0];
  GameNotes notes;
  notes.comment = "Summary";
  notes.tags = {{"Annotator", "Tarvik"}, {"White", "ignored: the game has one"}};
  // Notes are matched to moves by index, so there is one entry for each half-move.
  notes.plies.resize(game.moves.size());
  for (size_t i = 0; i < notes.plies.size(); i++) notes.plies[i].comment = "[%eval " + std::to_string(i) + "]";
  // Entry 1 is Black's e5. Its own !? is written as $5 and comes before this $2.
  notes.plies[1].nag = "$2";
  // A line is an alternative to the move it belongs to, so it starts from the position before that
  // move: after e4 for entry 1, after e4 e5 for entry 2.
  notes.plies[1].line = Line("e4", "c5 Nf3");
  notes.plies[2].line = Line("e4 e5", "Nc3");
  std::string text = WriteAnnotatedGame(game, notes);
  EXPECT_EQ(text, R"([Event "Club"]
[White "A \"Ace\" B"]
[Black "C"]
[Result "1-0"]
[Annotator "Tarvik"]

{Summary} {Before the game} 1. e4 {[%eval 0]} e5 $5 $2 {[%eval 1]} (1... c5
2. Nf3) 2. Nf3 $1 {[%eval 2]} {develops} (2. f4 exf4 (2... d5) 3. Nf3)
(2. Nc3) 2... Nc6 {[%eval 3]} 3. Bb5 {[%eval 4]} {[%clk 0:01:00]} 3... a6
{[%eval 5]} 1-0

)");
  // Read again, the moves and the annotations are the same.
  WriteFile("again.pgn", text);
  std::vector<PgnGame> again = ReadGames(text);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Sans(again[0]), Sans(game));
  EXPECT_EQ(again[0].problem, "");
}

TEST_F(PgnGameTest, GamesThatCannotBePlayedAreCopiedAsRead) {
  std::vector<PgnGame> games =
      ReadGames("[Event \"bad\"]\n\n1. e4 {ok} e5 2. Ke3 (2. Nf3) Nc6 $4 *\n\n[Event \"open\"]\n\n1. e4 (1. d4 d5\n");
  // The whole movetext is kept, even what follows the illegal move, and the remark goes in front
  // as a comment. An empty remark, as in the second call, adds no braces.
  EXPECT_EQ(WriteGameAsRead(games[0], "Not analysed."),
            "[Event \"bad\"]\n\n{Not analysed.} 1. e4 {ok} e5 2. Ke3 (2. Nf3) Nc6 $4 *\n\n");
  // A variation never closed is closed, so that it does not swallow the games after it.
  EXPECT_EQ(WriteGameAsRead(games[1], ""), "[Event \"open\"]\n\n1. e4 (1. d4 d5) *\n\n");
}

TEST_F(PgnGameTest, LongMovetextIsWrappedBelowEightyColumns) {
  std::string moves;
  // The knights go out and back again, which stays legal for any length: 30 rounds give 60
  // half-moves, too many for one line.
  for (int i = 0; i < 30; i++) moves += i % 2 ? " Ng1 Ng8" : " Nf3 Nf6";
  PgnGame game = ReadGames(moves.substr(1) + " *\n")[0];
  std::string text = WriteAnnotatedGame(game, GameNotes{});
  size_t start = 0, longest = 0;
  // Measures each line without its line feed and keeps the longest.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    longest = std::max(longest, end - start);
  EXPECT_LT(longest, 80u) << text;
  // Line breaks must fall between words, so reading the wrapped text again gives the same moves.
  EXPECT_EQ(Sans(ReadGames(text)[0]), Sans(game));
}

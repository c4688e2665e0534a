#include <gtest/gtest.h>

#include <iostream>

#include "session.h"

// The engine plays itself through the xboard protocol (force, then "go" for the side to move) until
// mate, a draw it announces, or 150 plies; a second engine checks that every move is legal.
// White searches deeper than Black, so the game has a winner more often than a repetition.
TEST(Game, SelfPlayThroughXboardHasOnlyLegalMoves) {
  EngineProcess player, checker;
  ASSERT_TRUE(StartPiped(player));
  ASSERT_TRUE(StartPiped(checker));
  ASSERT_TRUE(IsFeatureReply(Exchange(player, {"xboard", "protover 2"})));
  Exchange(player, {"new"});
  Exchange(checker, {"xboard", "new", "force"});

  int plies = 0;
  std::string result;
  while (plies < 150) {
    Exchange(player, {"force", plies % 2 == 0 ? "sd 4" : "sd 2"});
    player.Send("go");
    int which;
    std::string line = player.WaitForAnyLine({"move ", "1-0", "0-1", "1/2-1/2"}, which, 30000);
    ASSERT_FALSE(line.empty()) << "no answer at ply " << plies;
    if (which != 0) {
      result = line;
      break;
    }
    std::string move = line.substr(5);
    ASSERT_TRUE(PlayChecked(checker, move)) << "illegal move " << move << " at ply " << plies;
    ++plies;
  }
  EXPECT_EQ(Fen(player), Fen(checker));
  EXPECT_TRUE(plies == 150 || !result.empty());
  std::cout << "self-play: " << plies << " plies, " << (result.empty() ? "no result" : result) << "\n";
  player.Send("quit");
  checker.Send("quit");
  EXPECT_EQ(player.WaitExit(), 0);
  EXPECT_EQ(checker.WaitExit(), 0);
}

/*
 * Prints a fixed summary of the console commands in one call. It reads no session state and is not
 * built from any command table, so a command that is added, renamed or given other arguments has
 * to be changed in this text by hand.
 */
#include "shell/help.h"

#include "console/console.h"

// Kept to one terminal screen; docs/usage.md has the long form.
void HelpCommand() {
  // The adjacent literals join into one string, so each line needs its own newline. The text is 22
  // lines long, which leaves two spare on a 24-line terminal. Square brackets mark optional
  // arguments and capitals stand for values to fill in. Units differ between commands and have to
  // stay stated: time takes centiseconds, while st, level's increment and limit take seconds.
  Out("Moves: e2e4, e7e8q, Nf3, exd5, O-O; outside force mode the engine answers each one.\n"
      "  go                    the engine plays the side to move\n"
      "  force, new            moves without replies; a new game (time controls are kept)\n"
      "  undo, remove          take back one move, two moves\n"
      "  board, fen, mirror    show the position, its FEN; swap the colours\n"
      "  setboard FEN          set a position (refused unless a game can go on from it)\n"
      "  st S, sd N, sn N      S seconds a move, depth N, N nodes\n"
      "  time CS, level M B I  the clock in centiseconds; moves, base, increment in seconds\n"
      "  limit A B I           increment of I seconds\n"
      "  analyze               analyse until exit; moves, undo, new and setboard go on with it\n"
      "  perft N, list         count the move tree to depth N; the moves of the position\n"
      "  eval, mt FILE         the static evaluation; its colour symmetry over a file of FENs\n"
      "  epdtest FILE [S [N]]  an EPD suite, S seconds a position, solved at N depths in a row\n"
      "  load FILE [N]         the position on line N of a file\n"
      "  annotate IN OUT [S | depth N] [white|black|both] [FIRST-LAST]\n"
      "                        the games of a PGN file annotated, S seconds a move\n"
      "  tbcheck [PATH]        check every tablebase file of PATH (or SyzygyPath's) in full\n"
      "  bk, book ...          book moves; book import PGN [plies [w|b]], book load|save FILE, book clean\n"
      "  xboard, uci           switch to a front end's protocol\n"
      "  position, setoption, isready, ping, protover   the protocols' own commands\n"
      "  help, quit            this screen; leave\n"
      "Short forms: an analyze, b board, e eval, li limit, lis list, q quit, u undo.\n");
}

#include "shell/play.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "console/console.h"
#include "shell/commands.h"
#include "shell/protocol.h"
#include "shell/report.h"

bool ponderOn = false;
PonderState ponder;

namespace {

int64_t clockStartMs = 0;  // when the engine's clock began to run for the move being searched
int clockSide = WHITE;     // whose clock was reported last

// The answer went out: what the front end should report next follows from the time it took.
void Answered(const SearchResult& result) {
  if (result.best == 0) return ForgetClock();
  NoteAnswer(searchControl.delay, int(NowMs() - clockStartMs));
}

// Pondering needs a reply to expect and a position after it that is still a game.
bool PonderPosition(Move reply, Board& expected) {
  expected = gameBoard;
  if (reply == 0 || !MakeMove(expected, reply) || IsDrawByMaterial(expected)) return false;
  MoveList list;
  GenAllMoves(list, expected);
  for (int i = 0; i < list.size; i++) {
    if (MakeMove(expected, list.moves[i].mv)) {
      UnmakeMove(expected);
      return true;
    }
  }
  return false;
}

// xboard: the search of the expected position lasts until the front end's next word. The expected
// reply makes it the engine's move, which is answered, and pondering goes on; anything else ends it
// without a move, and what the front end sent is run by the command loop.
void PonderOnReply(SearchResult answered) {
  Board expected;
  while (ponderOn && !forceMode && !quitRequested && PonderPosition(answered.reply, expected)) {
    ponder = PonderState{answered.reply, false};
    SearchLimits limits = searchLimits;
    limits.ponder = true;
    SearchResult result = Think(searchControl, expected, limits);
    bool hit = ponder.hit;
    ponder = PonderState{};
    if (quitRequested || !hit) return;
    Answer(result, gameBoard, false);
    Answered(result);
    answered = result;
  }
}

}  // namespace

void Play() {
  searchControl.options.searchDeadPositions = protocolMode == MODE_UCI;  // a UCI front end adjudicates them
  clockStartMs = NowMs();
  SearchResult result = Think(searchControl, gameBoard, searchLimits);
  if (quitRequested) return;
  bool ponderedOnly = Pondering(searchControl);  // stopped before the ponderhit: no clock ran
  Answer(result, gameBoard, ponderOn && protocolMode == MODE_UCI);
  if (ponderedOnly) {
    ForgetClock();
  } else {
    Answered(result);
  }
  if (protocolMode == MODE_XBOARD && result.best != 0) PonderOnReply(result);
}

// A UCI clock compares only with the last one of the same side: a front end asking for the other
// side's move reports the other clock. xboard's time is always the engine's own.
void ClockReported(int clockMs) {
  if (protocolMode == MODE_UCI && gameBoard.side != clockSide) ForgetClock();
  clockSide = gameBoard.side;
  NoteClock(searchControl.delay, clockMs, searchLimits.incrementMs);
}

void ForgetClock() { ForgetClock(searchControl.delay); }

void TakePonderHit(SearchControl& c, const SearchLimits& limits) {
  PonderHit(c, limits);
  clockStartMs = NowMs();
}

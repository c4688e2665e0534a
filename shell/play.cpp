#include "shell/play.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "console/console.h"
#include "shell/report.h"

namespace {

// The answer went out: what the front end should report next follows from the time it took.
void Answered(Session& s, const SearchResult& result) {
  if (result.best == 0) return ForgetClock(s);
  NoteAnswer(s.control.delay, int(NowMs() - s.clockStartMs));
}

// Pondering needs a reply to expect and a position after it that is still a game.
bool PonderPosition(const Session& s, Move reply, Board& expected) {
  expected = s.game;
  return reply != 0 && MakeMove(expected, reply) && !IsDrawByMaterial(expected) && CountLegalMoves(expected) > 0;
}

// xboard: the search of the expected position lasts until the front end's next word. The expected
// reply makes it the engine's move, which is answered, and pondering goes on; anything else ends it
// without a move, and what the front end sent is run by the command loop.
void PonderOnReply(Session& s, SearchResult answered) {
  Board expected;
  while (s.ponderOn && !s.forceMode && !s.quit && PonderPosition(s, answered.reply, expected)) {
    s.ponder = PonderState{answered.reply, false};
    SearchLimits limits = s.limits;
    limits.ponder = true;
    SearchResult result = Think(s.control, expected, limits);
    bool hit = s.ponder.hit;
    s.ponder = PonderState{};
    if (s.quit || !hit) return;
    Answer(s, result, s.game, false);
    Answered(s, result);
    answered = result;
  }
}

}  // namespace

bool SetGamePosition(Session& s, const char* fen) {
  if (SetPlayablePosition(s.game, fen, s.chess960)) return true;
  if (s.protocol == MODE_XBOARD) {
    Out("tellusererror Illegal position\n");
  } else {
    Tell(s, std::string("Illegal position, the previous one is kept: ") + fen);
  }
  return false;
}

void SetGameStart(Session& s) { SetFEN(s.game, INITIAL_FEN, s.chess960); }

void Play(Session& s) {
  s.control.options.searchDeadPositions = s.protocol == MODE_UCI;  // a UCI front end adjudicates them
  s.clockStartMs = NowMs();
  SearchResult result = Think(s.control, s.game, s.limits);
  if (s.quit) return;
  bool ponderedOnly = Pondering(s.control);  // stopped before the ponderhit: no clock ran
  Answer(s, result, s.game, s.ponderOn && s.protocol == MODE_UCI);
  if (ponderedOnly) {
    ForgetClock(s);
  } else {
    Answered(s, result);
  }
  if (s.protocol == MODE_XBOARD && result.best != 0) PonderOnReply(s, result);
}

// A UCI clock compares only with the last one of the same side: a front end asking for the other
// side's move reports the other clock. xboard's time is always the engine's own.
void ClockReported(Session& s, int clockMs) {
  if (s.protocol == MODE_UCI && s.game.side != s.clockSide) ForgetClock(s);
  s.clockSide = s.game.side;
  NoteClock(s.control.delay, clockMs, s.limits.incrementMs);
}

void ForgetClock(Session& s) { ForgetClock(s.control.delay); }

void TakePonderHit(Session& s, const SearchLimits& limits) {
  PonderHit(s.control, limits);
  s.clockStartMs = NowMs();
}

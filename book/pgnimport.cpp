#include "book/pgnimport.h"

#include <cstdio>
#include <cstring>

#include "board/notation.h"
#include "book/book.h"
#include "book/pgnreader.h"
#include "console/console.h"

namespace {

enum GameState { GAME_NONE, GAME_PLAYING, GAME_SKIPPED };

struct Import {
  int maxPly;
  bool counted[2];
  Board initial;
  GameState state = GAME_NONE;
  int startPly = 0;
  bool moved = false;  // a move word was read in this game
  // Tags of the coming game, gathered since the last one ended.
  std::string fen;
  bool hasFen = false;
  bool fenCut = false;
  bool otherVariant = false;
  // What the report says.
  int games = 0;
  int fromFen = 0;
  int variants = 0;
  int badFens = 0;
  int brokenOff = 0;
};

int NodeCount() { return int(book.nodes.size()); }

// What servers write for standard chess, also for games from a set-up position.
bool IsStandardVariant(const std::string& name) {
  std::string lower;
  for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* standard : {"", "standard", "chess", "normal", "from position"})
    if (lower == standard) return true;
  return false;
}

void EndGame(Import& im) {
  im.state = GAME_NONE;
  im.hasFen = im.fenCut = im.otherVariant = false;
}

void StartGame(Import& im) {
  Board& scratch = book.scratch;
  im.games++;
  std::printf("Games: %d, nodes: %d\r", im.games, NodeCount());
  im.state = GAME_PLAYING;
  im.moved = false;
  if (im.otherVariant) {
    im.state = GAME_SKIPPED;
    im.variants++;
  } else if (im.hasFen) {
    if (!im.fenCut && SetFEN(scratch, im.fen.c_str())) {
      im.fromFen++;
    } else {
      im.state = GAME_SKIPPED;
      im.badFens++;
    }
  } else {
    scratch = im.initial;
  }
  im.startPly = scratch.ply;
  im.hasFen = im.fenCut = im.otherVariant = false;
}

void Tag(Import& im, const PgnToken& t) {
  if (im.state != GAME_NONE) EndGame(im);  // a game without a result ends at the next tags
  if (t.name == "FEN") {
    im.hasFen = true;
    im.fen = t.value;
    im.fenCut = t.valueCut;
  } else if (t.name == "Variant") {
    im.otherVariant = t.valueCut || !IsStandardVariant(t.value);
  }
}

// The forms of castling and promotion that the move reader does not take: 0-0, 0-0-0, e8Q.
void Normalise(std::string& move) {
  if (move.compare(0, 3, "0-0") == 0) {
    for (char& c : move)
      if (c == '0') c = 'O';
  }
  size_t square = move.size() >= 3 && move[1] == 'x' ? 2 : 0;
  if (move.size() >= square + 3 && move[square] >= 'a' && move[square] <= 'h' &&
      (move[square + 1] == '8' || move[square + 1] == '1') && std::strchr("QRBN", move[square + 2]))
    move.insert(square + 2, "=");
}

bool LooksLikeMove(const std::string& move) {
  return move.size() >= 2 && std::strchr("abcdefghKQRBNO0", move[0]) && move != "e.p.";
}

void PlayWord(Import& im, PgnToken& t) {
  Board& scratch = book.scratch;
  // Files without tags or results: a game begins at White's first move number.
  if (im.state != GAME_NONE && im.moved && t.number == 1 && !t.blackNumber) EndGame(im);
  if (im.state == GAME_NONE) StartGame(im);
  if (t.moveCut || !LooksLikeMove(t.move)) return;
  im.moved = true;
  if (im.state != GAME_PLAYING || scratch.ply - im.startPly >= im.maxPly) return;
  Normalise(t.move);
  Move mv = MoveFromText(t.move.c_str(), scratch);
  if (mv == 0 || !MakeMove(scratch, mv)) {
    // The rest would be replayed from a wrong position.
    im.state = GAME_SKIPPED;
    im.brokenOff++;
    return;
  }
  if (im.counted[scratch.side ^ 1])
    BookAdd(Key(scratch), 1);
  else
    BookCount(Key(scratch));
}

void Report(const Import& im) {
  if (im.fromFen > 0) OutF("games from a set-up position: %d\n", im.fromFen);
  if (im.variants + im.badFens > 0)
    OutF("games skipped: %d (another variant %d, unreadable FEN %d)\n", im.variants + im.badFens, im.variants,
         im.badFens);
  if (im.brokenOff > 0) OutF("games cut short at a move that is not legal: %d\n", im.brokenOff);
}

}  // namespace

bool BookImportPgn(const char* path, int maxPly, bool countWhite, bool countBlack) {
  if (*path == 0) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::printf("can't open %s\n", path);
    return false;
  }
  OutF("maxPly = %d\n", maxPly);
  if (!countBlack) OutF("white's moves only\n");
  if (!countWhite) OutF("black's moves only\n");

  Import im;
  im.maxPly = maxPly;
  im.counted[WHITE] = countWhite;
  im.counted[BLACK] = countBlack;
  SetInitial(im.initial);
  static PgnReader reader;  // its buffer is too large for every stack
  PgnOpen(reader, file);
  PgnToken token;
  while (PgnNext(reader, token) != PGN_END) {
    if (token.kind == PGN_TAG) {
      Tag(im, token);
    } else if (token.kind == PGN_RESULT) {
      if (im.state == GAME_NONE) StartGame(im);
      EndGame(im);
    } else {
      PlayWord(im, token);
    }
  }
  std::fclose(file);
  if (book.nodes.find(Key(im.initial)) == book.nodes.end()) BookAdd(Key(im.initial), 1);
  std::printf("Games: %d, nodes: %d\n", im.games, NodeCount());
  Report(im);
  return true;
}

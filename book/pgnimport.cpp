#include "book/pgnimport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/makemove.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/pgnreader.h"
#include "console/console.h"
#include "console/files.h"

namespace {

// Counts gathered during an import and merged into the book at its end: a large file touches
// millions of positions, and the book's ordered map grows slowly one random key at a time.
struct Tally {
  struct Slot {
    HashKey key;
    int32_t count;
    int32_t used;
  };
  std::vector<Slot> slots = std::vector<Slot>(1 << 12);
  size_t used = 0;
  size_t fresh = 0;  // keys the book does not hold yet
  // The slot of the latest key is fetched from memory while the next move is read.
  bool pending = false;
  HashKey pendingKey = 0;
  int32_t pendingAmount = 0;
};

void TallyGrow(Tally& t);

void TallyStore(Tally& t, HashKey key, int32_t amount) {
  if (2 * (t.used + 1) > t.slots.size()) TallyGrow(t);
  size_t mask = t.slots.size() - 1;
  for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
    Tally::Slot& slot = t.slots[i];
    if (!slot.used) {
      slot = {key, amount, 1};
      t.used++;
      if (book.nodes.find(key) == book.nodes.end()) t.fresh++;
      return;
    }
    if (slot.key == key) {
      slot.count = SaturatedAdd(slot.count, amount);
      return;
    }
  }
}

void TallyFlush(Tally& t) {
  if (t.pending) TallyStore(t, t.pendingKey, t.pendingAmount);
  t.pending = false;
}

void TallyAdd(Tally& t, HashKey key, int32_t amount) {
  TallyFlush(t);
  __builtin_prefetch(&t.slots[size_t(key) & (t.slots.size() - 1)]);
  t.pending = true;
  t.pendingKey = key;
  t.pendingAmount = amount;
}

void TallyGrow(Tally& t) {
  std::vector<Tally::Slot> old(t.slots.size() * 2);
  old.swap(t.slots);
  size_t mask = t.slots.size() - 1;
  for (const Tally::Slot& slot : old) {
    if (!slot.used) continue;
    size_t i = size_t(slot.key) & mask;
    while (t.slots[i].used) i = (i + 1) & mask;
    t.slots[i] = slot;
  }
}

// In key order, walking the book alongside: each node is found or placed without a search.
void TallyMerge(Tally& t) {
  TallyFlush(t);
  std::vector<Tally::Slot> counts;
  counts.reserve(t.used);
  for (const Tally::Slot& slot : t.slots)
    if (slot.used) counts.push_back(slot);
  t.slots = std::vector<Tally::Slot>();
  t.used = t.fresh = 0;
  std::sort(counts.begin(), counts.end(), [](const Tally::Slot& x, const Tally::Slot& y) { return x.key < y.key; });
  auto next = book.nodes.begin();  // the first node of the book not below the key
  for (const Tally::Slot& slot : counts) {
    while (next != book.nodes.end() && next->first < slot.key) ++next;
    if (next != book.nodes.end() && next->first == slot.key)
      next->second = SaturatedAdd(next->second, slot.count);
    else
      book.nodes.emplace_hint(next, slot.key, slot.count);
  }
}

enum GameState { GAME_NONE, GAME_PLAYING, GAME_SKIPPED };

struct Import {
  int maxPly;
  bool counted[2];
  Board initial;
  Tally tally;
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
  int leftOpen = 0;
};

int NodeCount(Import& im) {
  TallyFlush(im.tally);
  return int(book.nodes.size() + im.tally.fresh);
}

void EndGame(Import& im) {
  im.state = GAME_NONE;
  im.hasFen = im.fenCut = im.otherVariant = false;
}

void StartGame(Import& im) {
  Board& scratch = book.scratch;
  im.games++;
  std::printf("Games: %d, nodes: %d\r", im.games, NodeCount(im));
  im.state = GAME_PLAYING;
  im.moved = false;
  if (im.otherVariant) {
    im.state = GAME_SKIPPED;
    im.variants++;
  } else if (im.hasFen) {
    // A FEN that sets no playable position would book moves of a board no game reaches.
    if (!im.fenCut && SetPlayablePosition(scratch, im.fen.c_str())) {
      im.fromFen++;
      // A node, so that the first moves of the game are found from it; its count stays 0.
      if (im.maxPly > 0) TallyAdd(im.tally, Key(scratch), 0);
    } else {
      im.state = GAME_SKIPPED;
      im.badFens++;
    }
  } else {
    scratch = im.initial;
  }
  im.startPly = scratch.ply;
}

// A comment or variation never closed ran to the next tags or the end: the game has lost its rest.
void CountLeftOpen(Import& im, const PgnToken& t) {
  if (t.leftOpen && im.state != GAME_NONE) im.leftOpen++;
}

void Tag(Import& im, const PgnToken& t) {
  CountLeftOpen(im, t);
  if (im.state != GAME_NONE) EndGame(im);  // a game without a result ends at the next tags
  if (t.name == "FEN") {
    im.hasFen = true;
    im.fen = t.value;
    im.fenCut = t.valueCut;
  } else if (t.name == "Variant") {
    im.otherVariant = t.valueCut || !IsStandardVariant(t.value);
  }
}

void PlayWord(Import& im, PgnToken& t) {
  Board& scratch = book.scratch;
  // Files without tags or results: a game begins at White's first move number.
  if (im.state != GAME_NONE && im.moved && t.number == 1 && !t.blackNumber) EndGame(im);
  if (im.state == GAME_NONE) StartGame(im);
  if (t.moveCut || !IsMoveWord(t.move)) return;
  im.moved = true;
  if (im.state != GAME_PLAYING || scratch.ply - im.startPly >= im.maxPly) return;
  NormaliseMoveWord(t.move);
  Move mv = MoveFromText(t.move.c_str(), scratch);
  if (mv == 0 || !MakeMove(scratch, mv)) {
    // The rest would be replayed from a wrong position.
    im.state = GAME_SKIPPED;
    im.brokenOff++;
    return;
  }
  TallyAdd(im.tally, Key(scratch), im.counted[scratch.side ^ 1] ? 1 : 0);
}

void Report(const Import& im) {
  if (im.fromFen > 0) OutF("games from a set-up position: %d\n", im.fromFen);
  if (im.variants + im.badFens > 0)
    OutF("games skipped: %d (another variant %d, unreadable FEN %d)\n", im.variants + im.badFens, im.variants,
         im.badFens);
  if (im.brokenOff > 0) OutF("games cut short at a move that is not legal: %d\n", im.brokenOff);
  if (im.leftOpen > 0) OutF("games cut short by a comment or variation never closed: %d\n", im.leftOpen);
}

}  // namespace

bool BookImportPgn(const char* path, int maxPly, bool countWhite, bool countBlack) {
  if (*path == 0) return false;
  std::string why;
  FILE* file = OpenRegularFile(path, true, why);
  if (!file) {
    std::printf("can't open %s%s\n", path, why.c_str());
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
  CountLeftOpen(im, token);  // at the end of the file
  std::fclose(file);
  TallyMerge(im.tally);
  if (book.nodes.find(Key(im.initial)) == book.nodes.end()) BookAdd(Key(im.initial), 1);
  std::printf("Games: %d, nodes: %d\n", im.games, NodeCount(im));
  Report(im);
  return true;
}

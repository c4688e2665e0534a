#!/usr/bin/env node
// A stand-in engine for the harness's own tests: plays random legal moves over xboard or UCI and, when asked
// on the command line, commits one fault on its third move: illegal, crash, hang, slow, garbage, twice, badpv, desync,
// nopong (no pong or readyok from then on); "dead" ends it before it says anything, "analysis" moves in analysis.
'use strict';

const readline = require('readline');
const { Chess } = require('chess.js');

const fault = process.argv[2] || 'none';
if (fault === 'dead') process.exit(3);
let chess = new Chess();
let forced = false;
let ownMoves = 0;
let seed = 12345;
let thinking = false;  // a move is still to come: pongs wait for it
let held = [];
let infinite = false;
const out = (s) => process.stdout.write(s + '\n');

function rand(n) {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed % n;
}

function apply(text) {
  try {
    chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
    return true;
  } catch (e) {
    return false;
  }
}

function reply(uci) {
  ownMoves++;
  const moves = chess.moves({ verbose: true });
  const m = moves[rand(moves.length)];
  const text = m.from + m.to + (m.promotion || '');
  const say = (t) => out(uci ? `bestmove ${t}` : `move ${t}`);
  if (ownMoves === 3) {
    switch (fault) {
      case 'illegal': return say('a1a1');
      case 'crash': return process.exit(3);
      case 'hang': return undefined;
      case 'garbage': return say('zz99');
      case 'twice': say(text); break;
      case 'slow':
        thinking = true;
        return setTimeout(() => {
          if (!uci) chess.move(m);
          say(text);
          thinking = false;
          held.forEach(out);
          held = [];
        }, 3000);
      case 'badpv':
        out(uci ? 'info depth 1 score cp 0 pv a1a1' : '  1         0        0            10  1. a1a1');
        break;
      case 'desync':
        if (!uci) out('8/8/8/8/8/8/8/K6k w - -');
        break;
      default: break;
    }
  }
  if (!uci) chess.move(m);
  say(text);
  return undefined;
}

readline.createInterface({ input: process.stdin }).on('line', (raw) => {
  const line = raw.trim();
  const w = line.split(/\s+/);
  if (line === 'quit') process.exit(0);
  else if (line === 'uci') { out('id name Fake'); out('uciok'); }
  else if (line === 'isready') { if (!(fault === 'nopong' && ownMoves >= 3)) out('readyok'); }
  else if (line === 'go infinite') { infinite = true; if (fault === 'analysis') reply(true); }
  else if (line === 'stop') { if (infinite) reply(true); infinite = false; }
  else if (line === 'analyze') { if (fault === 'analysis') reply(false); }
  else if (w[0] === 'position') {
    const mi = w.indexOf('moves');
    chess = new Chess(w[1] === 'fen' ? w.slice(2, mi < 0 ? undefined : mi).join(' ') : undefined);
    if (mi >= 0) for (const m of w.slice(mi + 1)) apply(m);
  } else if (w[0] === 'go' && w.length > 1) reply(true);
  else if (w[0] === 'protover') out('feature myname="Fake" setboard=1 ping=1 san=0 done=1');
  else if (w[0] === 'ping') {
    if (!(fault === 'nopong' && ownMoves >= 3)) (thinking ? held.push.bind(held) : out)(`pong ${w[1]}`);
  }
  else if (line === 'new') { chess = new Chess(); forced = false; }
  else if (line === 'force') forced = true;
  else if (w[0] === 'setboard') chess = new Chess(line.slice(9));
  else if (line === 'go') { forced = false; reply(false); }
  else if (/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(line) && apply(line) && !forced) reply(false);
});

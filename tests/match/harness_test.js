// The harness's own tests: the referee checks on fixed lines, and whole games against a faulty stand-in engine,
// so that a harness that stopped seeing a kind of fault fails here. Run with: node --test tests/match/
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Chess } = require('chess.js');
const { findMove, fenWithEp, checkXboardLine, checkUciInfo, OPENINGS } = require('./match.js');

const START = new Chess().fen();

test('coordinate moves: promotion letter required exactly when promoting', () => {
  const c = new Chess('4k3/P7/8/8/8/8/8/4K3 w - - 0 1');
  assert.ok(findMove(c, 'a7a8q'));
  assert.ok(findMove(c, 'a7a8n'));
  assert.strictEqual(findMove(c, 'a7a8'), null);
  assert.strictEqual(findMove(c, 'e1e2q'), null);
  assert.strictEqual(findMove(c, 'e1e2 '), null);
  assert.ok(findMove(new Chess(), 'e2e4'));
  assert.strictEqual(findMove(new Chess(), 'e2e5'), null);
});

test('en-passant square is written after every double step, as the engine does', () => {
  const c = new Chess();
  const m = c.move('e4');
  assert.strictEqual(fenWithEp(c, m).split(' ')[3], 'e3');
  const n = c.move('Nf6');
  assert.strictEqual(fenWithEp(c, n).split(' ')[3], '-');
});

test('every built-in opening is legal', () => {
  for (const [name, moves] of OPENINGS) {
    const c = new Chess();
    for (const t of moves.split(' ')) {
      const m = findMove(c, t);
      assert.ok(m, `${name}: ${t}`);
      c.move(m);
    }
  }
});

test('xboard thinking lines: legal SAN passes, wrong moves and marks are caught', () => {
  const fen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -';
  assert.strictEqual(checkXboardLine(START, fen, '  6        27       31        180024  1. e4! e5 2. Nf3 Nc6 '), null);
  assert.strictEqual(checkXboardLine(START, fen, fen), null);
  assert.strictEqual(checkXboardLine(START, fen, '  1         0        0            10  1. e5 ')[0], 'badpv');
  assert.strictEqual(checkXboardLine(START, fen, '  1         0        0            10  1. Ngf3 ')[0], 'badpv');
  assert.strictEqual(checkXboardLine(START, fen, '  1         0        0            10  1. e4+ ')[0], 'badpv');
  assert.strictEqual(checkXboardLine(START, fen, '8/8/8/8/8/8/8/K6k w - -')[0], 'desync');
  assert.strictEqual(checkXboardLine(START, fen, ' 0 0 0 0      (e4 57%, Nf3 43%)'), null);
  assert.strictEqual(checkXboardLine(START, fen, ' 0 0 0 0      (e4 57%, Nf5 43%)')[0], 'badpv');
  // Fool's mate: the mating move may carry + or #, the check before it needs its mark.
  const f = 'rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -';
  const base = new Chess('rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2').fen();
  assert.strictEqual(checkXboardLine(base, f, '  1     32767        0            10  1. ... Qh4# {+Mate in 1} '), null);
  assert.strictEqual(checkXboardLine(base, f, '  1       900        0            10  1. ... Qh4+ '), null);
  assert.strictEqual(checkXboardLine(base, f, '  1       900        0            10  1. ... Qh4 ')[0], 'badpv');
});

test('UCI info lines: pv checked move by move, stray output reported', () => {
  assert.strictEqual(checkUciInfo(START, 'info multipv 1 depth 2 score cp 5 time 1 nodes 9 pv e2e4 e7e5 '), null);
  assert.strictEqual(checkUciInfo(START, 'info currmove e2e4 currmovenumber 1'), null);
  assert.strictEqual(checkUciInfo(START, 'info depth 2 pv e2e4 e2e4')[0], 'badpv');
  assert.strictEqual(checkUciInfo(START, 'move e2e4')[0], 'stray');
  const fool = 'rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2';
  assert.strictEqual(checkUciInfo(fool, 'info depth 1 score mate 1 time 0 nodes 5 pv d8h4 '), null);
  assert.strictEqual(checkUciInfo(fool, 'info depth 1 score mate 1 time 0 nodes 5 pv d8g5 ')[0], 'badpv');
});

// Whole games: the stand-in plays Tarvik's part with one fault on its third move, a clean stand-in the peer's.
const here = __dirname;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'match-selftest-'));
function wrapper(fault) {
  const p = path.join(tmp, `fake-${fault}.sh`);
  fs.writeFileSync(p, `#!/bin/sh\nexec "${process.execPath}" "${path.join(here, 'fake_engine.js')}" ${fault}\n`);
  fs.chmodSync(p, 0o755);
  return p;
}

function run(fault, pairing, extra = []) {
  const out = path.join(tmp, `out-${fault}-${pairing.replace(':', '-')}`);
  let status = 0;
  try {
    execFileSync(process.execPath, [path.join(here, 'match.js'), '--engine', wrapper(fault), '--peer-cmd',
      wrapper('none'), '--pairings', pairing, '--games', '1', '--tc', '2+0.1', '--max-plies', '40',
      '--hang-margin', '2500', '--quiet', '--out', out, ...extra], { stdio: 'pipe' });
  } catch (e) {
    status = e.status;
  }
  return { status, summary: JSON.parse(fs.readFileSync(path.join(out, 'summary.json'), 'utf8')), out };
}

for (const pairing of ['xboard:fairymax', 'uci:stockfish']) {
  test(`clean games end by the rules and exit 0 (${pairing})`, () => {
    const r = run('none', pairing);
    assert.strictEqual(r.status, 0);
    assert.deepStrictEqual(r.summary.tarvikFaultGames, []);
    const log = fs.readFileSync(path.join(r.out, 'games.log'), 'utf8');
    assert.match(log, /move cap of 40 plies|checkmate|stalemate|repetition|insufficient/);
    assert.match(fs.readFileSync(path.join(r.out, 'games.pgn'), 'utf8'), /\[Result "(1-0|0-1|1\/2-1\/2)"\]/);
  });
  for (const [fault, kind] of [['illegal', 'illegal'], ['crash', 'crash'], ['hang', 'hang'], ['slow', 'timeloss'],
    ['garbage', 'protocol'], ['twice', 'protocol'], ['nopong', 'hang'], ['analysis', 'protocol']]) {
    test(`${fault} is recorded as ${kind} (${pairing})`, () => {
      const r = run(fault, pairing);
      assert.strictEqual(r.status, 1);
      assert.strictEqual(r.summary.tarvik[kind], 1, JSON.stringify(r.summary.tarvik));
      assert.strictEqual(Object.values(r.summary.peerFaults).reduce((a, b) => a + b, 0), 0);
      const games = fs.readdirSync(path.join(r.out, 'transcripts'));
      assert.strictEqual(games.length, 1);
    });
  }
}

test('a wrong position line is a fault, a wrong pv only a note unless asked', () => {
  assert.strictEqual(run('desync', 'xboard:fairymax').summary.tarvik.desync, 1);
  const soft = run('badpv', 'uci:stockfish');
  assert.strictEqual(soft.status, 0);
  assert.strictEqual(soft.summary.notes.badpv, 1);
  const hard = run('badpv', 'xboard:fairymax', ['--pv-fatal']);
  assert.strictEqual(hard.status, 1);
  assert.strictEqual(hard.summary.tarvik.badpv, 1);
});

test('a peer that dies at start-up is its fault, also when it was to start first and Tarvik never ran', () => {
  const r = run('none', 'xboard:fairymax', ['--games', '2', '--peer-cmd', wrapper('dead')]);
  assert.strictEqual(r.status, 0);
  assert.strictEqual(r.summary.peerFaults.crash, 2);
  assert.deepStrictEqual(r.summary.tarvikFaultGames, []);
});

test.after(() => fs.rmSync(tmp, { recursive: true, force: true }));

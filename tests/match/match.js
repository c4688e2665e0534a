#!/usr/bin/env node
// Match harness: plays Tarvik against peer engines over xboard and UCI, with chess.js as the rules referee,
// and records every fault of either side. See README.md.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { performance } = require('perf_hooks');
const { Chess } = require('chess.js');

// ---------------------------------------------------------------------------------------------------------------
// Options

const DEFAULT_ENGINE = process.env.TARVIK || '/work/build-match/tarvik64';

function usage() {
  return `usage: node match.js [options]
  --engine PATH        Tarvik binary (default $TARVIK or ${DEFAULT_ENGINE})
  --games N            number of games (default 4)
  --pairings LIST      comma list of TARVIKPROTO:PEER, PEER one of fairymax, phalanx, stockfish
                       (default xboard:fairymax,uci:stockfish); games cycle through them two at a time
  --tc BASE+INC        clock in seconds (default 1+0.1)
  --out DIR            output directory (default ./match-out)
  --concurrency N      games at once (default 1)
  --max-plies N        draw after this many plies (default 300)
  --hang-margin MS     wait this long past a side's clock before calling it a hang (default 5000)
  --sf-elo N           Stockfish UCI_Elo (default 1800); --sf-skill N uses Skill Level instead
  --phalanx-easy N     Phalanx easy level 0..100 (default 0)
  --first-opening N    index of the first opening used (default 0)
  --tarvik-ini TEXT    write TEXT as Tarvik.ini in Tarvik's working directory, lines split at ';'
                       (e.g. "UCI_LimitStrength 1;UCI_Elo 1600" plays through the strength throttle)
  --tarvik-file PATH   copy PATH into Tarvik's working directory (a book.txt or book.bin, say); may be repeated
  --peer-cmd PATH      run this program in place of the peer (its protocol stays), for the harness's own tests
  --pv-fatal           count bad principal variations as faults of Tarvik
  --transcripts all    keep the protocol transcript of every game, not only of games with a fault
  --quiet              no line per game on stdout`;
}

function parseArgs(argv) {
  const o = {
    engine: DEFAULT_ENGINE, games: 4, pairings: 'xboard:fairymax,uci:stockfish', tc: '1+0.1',
    out: 'match-out', concurrency: 1, maxPlies: 300, hangMargin: 5000, sfElo: 1800, sfSkill: null,
    phalanxEasy: 0, firstOpening: 0, peerCmd: null, tarvikIni: null, tarvikFiles: [], pvFatal: false, transcripts: 'faults', quiet: false,
  };
  const num = (v, name) => {
    const n = Number(v);
    if (!Number.isFinite(n)) throw new Error(`${name} needs a number, got ${v}`);
    return n;
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--engine': o.engine = next(); break;
      case '--games': o.games = num(next(), a); break;
      case '--pairings': o.pairings = next(); break;
      case '--tc': o.tc = next(); break;
      case '--out': o.out = next(); break;
      case '--concurrency': o.concurrency = num(next(), a); break;
      case '--max-plies': o.maxPlies = num(next(), a); break;
      case '--hang-margin': o.hangMargin = num(next(), a); break;
      case '--sf-elo': o.sfElo = num(next(), a); break;
      case '--sf-skill': o.sfSkill = num(next(), a); break;
      case '--phalanx-easy': o.phalanxEasy = num(next(), a); break;
      case '--first-opening': o.firstOpening = num(next(), a); break;
      case '--peer-cmd': o.peerCmd = next(); break;
      case '--tarvik-ini': o.tarvikIni = next(); break;
      case '--tarvik-file': o.tarvikFiles.push(next()); break;
      case '--pv-fatal': o.pvFatal = true; break;
      case '--transcripts': o.transcripts = next(); break;
      case '--quiet': o.quiet = true; break;
      case '-h': case '--help': console.log(usage()); process.exit(0); break;
      default: throw new Error(`unknown option ${a}`);
    }
  }
  const m = /^(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)$/.exec(o.tc);
  if (!m) throw new Error(`--tc wants BASE+INC in seconds, got ${o.tc}`);
  o.baseMs = Math.round(Number(m[1]) * 1000);
  o.incMs = Math.round(Number(m[2]) * 1000);
  o.pairingList = o.pairings.split(',').map((p) => {
    const [proto, peer] = p.split(':');
    if (!['xboard', 'uci'].includes(proto) || !PEERS[peer]) throw new Error(`bad pairing ${p}`);
    return { proto, peer };
  });
  return o;
}

// ---------------------------------------------------------------------------------------------------------------
// Peers and openings

const PEERS = {
  // Fairy-Max crashes now and then on "computer".
  fairymax: { proto: 'xboard', cmd: '/usr/games/fairymax', args: () => [], label: () => 'Fairy-Max', noComputer: true },
  phalanx: {
    proto: 'xboard', cmd: '/usr/games/phalanx',
    // No learning file, no pondering: each game starts from the same peer.
    args: (o) => ['-l-', '-p-', ...(o.phalanxEasy ? ['-e', String(o.phalanxEasy)] : [])],
    label: (o) => (o.phalanxEasy ? `Phalanx-e${o.phalanxEasy}` : 'Phalanx'),
  },
  stockfish: {
    proto: 'uci', cmd: '/usr/games/stockfish', args: () => [],
    options: (o) => (o.sfSkill !== null
      ? [['Threads', '1'], ['Hash', '16'], ['Skill Level', String(o.sfSkill)]]
      : [['Threads', '1'], ['Hash', '16'], ['UCI_LimitStrength', 'true'], ['UCI_Elo', String(o.sfElo)]]),
    label: (o) => (o.sfSkill !== null ? `Stockfish-skill${o.sfSkill}` : `Stockfish-${o.sfElo}`),
  },
};

// A few plies each; some leave an en-passant capture or castling rights in odd states on purpose.
const OPENINGS = [
  ['Ruy Lopez', 'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6'],
  ['Sicilian Najdorf', 'e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6'],
  ['Queen\'s Gambit Declined', 'd2d4 d7d5 c2c4 e7e6 b1c3 g8f6'],
  ['King\'s Indian', 'd2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6'],
  ['French Winawer', 'e2e4 e7e6 d2d4 d7d5 b1c3 f8b4'],
  ['Caro-Kann Advance', 'e2e4 c7c6 d2d4 d7d5 e4e5 c8f5'],
  ['English', 'c2c4 e7e5 b1c3 g8f6 g2g3 d7d5'],
  ['Reti', 'g1f3 d7d5 g2g3 g8f6 f1g2 c7c6'],
  ['Italian', 'e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6'],
  ['Nimzo-Indian', 'd2d4 g8f6 c2c4 e7e6 b1c3 f8b4'],
  ['Scandinavian', 'e2e4 d7d5 e4d5 d8d5 b1c3 d5a5'],
  ['Closed Sicilian', 'e2e4 c7c5 b1c3 b8c6 g2g3 g7g6'],
  ['Queen\'s Gambit Accepted', 'd2d4 d7d5 c2c4 d5c4 g1f3 g8f6 e2e3 e7e6'],
  ['King\'s Gambit', 'e2e4 e7e5 f2f4 e5f4 g1f3 g7g5'],
  ['Dutch', 'd2d4 f7f5 g2g3 g8f6 f1g2 e7e6'],
  ['Modern', 'e2e4 g7g6 d2d4 f8g7 b1c3 d7d6'],
  ['Petroff', 'e2e4 e7e5 g1f3 g8f6 f3e5 d7d6 e5f3 f6e4'],
  ['Benoni', 'd2d4 g8f6 c2c4 c7c5 d4d5 e7e6 b1c3 e6d5 c4d5 d7d6'],
  ['Scotch', 'e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4'],
  ['Centre Game', 'e2e4 e7e5 d2d4 e5d4 d1d4 b8c6 d4e3'],
  ['Larsen', 'b2b3 e7e5 c1b2 b8c6 e2e3 d7d5'],
  ['Pirc', 'e2e4 d7d6 d2d4 g8f6 b1c3 g7g6'],
  ['London', 'd2d4 d7d5 c1f4 g8f6 e2e3 c7c5'],
  ['Two Knights castled', 'e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f6e4'],
  ['Advance en passant', 'e2e4 e7e6 d2d4 d7d5 e4e5 f7f5'],
  ['Bird', 'f2f4 d7d5 g1f3 g7g6 e2e3 f8g7'],
];

// ---------------------------------------------------------------------------------------------------------------
// Referee helpers

const MOVE_RE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const ANALYSIS_MS = 300;  // how long the analysis of the final position runs before it is pinged

// The move that coordinate text names, as chess.js takes it, or null. A promotion needs its letter and nothing
// else may carry one (chess.js would drop a stray letter). Tried by making it: listing verbose moves is slow.
function findMove(chess, text) {
  if (!MOVE_RE.test(text)) return null;
  const from = text.slice(0, 2), to = text.slice(2, 4), promotion = text[4];
  const piece = chess.get(from);
  const promoting = !!piece && piece.type === 'p' && (to[1] === '8' || to[1] === '1');
  if (promoting !== !!promotion) return null;
  try {
    chess.move({ from, to, promotion });
  } catch (e) {
    return null;
  }
  chess.undo();
  return { from, to, promotion };
}

// chess.js writes the en-passant square only when a capture is possible; the engine always writes it after a
// double step, so both the expected FEN and the FEN we send carry it the engine's way.
function fenWithEp(chess, lastMove) {
  const f = chess.fen().split(' ');
  f[3] = lastMove && lastMove.flags.includes('b')
    ? lastMove.from[0] + (lastMove.color === 'w' ? '3' : '6') : '-';
  return f.join(' ');
}

function sanToCoord(chess, san) {
  const c = new Chess(chess.fen());
  try {
    const m = c.move(san);
    return m.from + m.to + (m.promotion || '');
  } catch (e) {
    return null;
  }
}

function canMate(chess, color) {
  // A bare king, or king and one minor piece without pawns, cannot mate: a flag fall against it is a draw.
  let minors = 0, other = 0;
  for (const row of chess.board()) for (const sq of row) {
    if (!sq || sq.color !== color || sq.type === 'k') continue;
    if (sq.type === 'n' || sq.type === 'b') minors++; else other++;
  }
  return other > 0 || minors > 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Engine process with a line reader and one waiter at a time

const liveEngines = new Set();

class EngineProcess {
  constructor(name, cmd, args, transcript, t0, files) {
    this.files = files || {};
    this.name = name;
    this.cmd = cmd;
    this.args = args;
    this.transcript = transcript;
    this.t0 = t0;
    this.waiter = null;
    this.unasked = []; // moves printed while nobody waited for a move
    this.exited = null;
    this.quitting = false;
    this.hook = null;
  }

  start() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-match-'));
    for (const [name, text] of Object.entries(this.files)) fs.writeFileSync(path.join(this.dir, name), text);
    this.proc = spawn(this.cmd, this.args, { cwd: this.dir, stdio: ['pipe', 'pipe', 'pipe'] });
    liveEngines.add(this);
    this.proc.stdin.on('error', () => {});
    this.proc.on('error', (e) => this.onExit(null, null, e.message));
    this.proc.on('exit', (code, signal) => this.onExit(code, signal));
    // Lines are stamped with the arrival of their chunk, not with the moment the harness gets round to them.
    this.proc.stdout.on('data', () => { this.chunkT = performance.now(); });
    readline.createInterface({ input: this.proc.stdout }).on('line', (l) => this.onLine(l));
    readline.createInterface({ input: this.proc.stderr }).on('line', (l) => this.log('!', l));
  }

  log(dir, text) {
    this.transcript.push(`${(performance.now() - this.t0).toFixed(1).padStart(9)} ${this.name} ${dir} ${text}`);
  }

  send(line) {
    this.log('>', line);
    if (!this.exited) this.proc.stdin.write(line + '\n');
  }

  onLine(line) {
    const t = this.chunkT;
    this.log('<', line);
    if (this.hook) this.hook(line);
    const w = this.waiter;
    if (w && w.pred(line)) {
      this.waiter = null;
      clearTimeout(w.timer);
      w.resolve({ line, t });
      return;
    }
    // A move nobody waits for is unasked, also while a wait for something else (a pong) runs.
    if (/^(move|bestmove)\s/.test(line.trim())) this.unasked.push(line.trim());
  }

  onExit(code, signal, error) {
    if (this.exited) return;
    this.exited = { code, signal, error, t: performance.now() };
    liveEngines.delete(this);
    this.log('!', `exit code=${code} signal=${signal}${error ? ' error=' + error : ''}`);
    const w = this.waiter;
    if (w) {
      this.waiter = null;
      clearTimeout(w.timer);
      // Let the last lines reach the reader before the waiter is told.
      setImmediate(() => w.reject({ kind: 'exit' }));
    }
  }

  waitFor(pred, ms) {
    return new Promise((resolve, reject) => {
      if (this.exited) return reject({ kind: 'exit' });
      const timer = setTimeout(() => {
        this.waiter = null;
        reject({ kind: 'timeout' });
      }, ms);
      this.waiter = { pred, resolve, reject, timer };
    });
  }

  waitExit(ms) {
    if (this.exited || !this.proc) return Promise.resolve(true);
    return new Promise((resolve) => {
      const timer = setTimeout(() => resolve(false), ms);
      this.proc.once('exit', () => { clearTimeout(timer); resolve(true); });
    });
  }

  kill() {
    if (this.proc && !this.exited) this.proc.kill('SIGKILL');
  }

  cleanup() {
    try { fs.rmSync(this.dir, { recursive: true, force: true }); } catch (e) { /* left for tmp cleaning */ }
  }
}

// A fault ends the game for the side that made it (except the checks that only warn).
class Fault {
  constructor(kind, detail) { this.kind = kind; this.detail = detail; }
}

// ---------------------------------------------------------------------------------------------------------------
// Players: one protocol each, the same interface

class Player {
  constructor(setup, o, transcript, t0) {
    this.setup = setup; // { label, proto, cmd, args, options, isTarvik }
    this.o = o;
    this.proc = new EngineProcess(setup.label, setup.cmd, setup.args, transcript, t0, setup.files);
    this.notes = []; // non-fatal findings of this side: [kind, detail]
    this.claims = [];
  }

  note(kind, detail) { this.notes.push([kind, detail]); }

  // Maps a failed wait to the fault it means.
  failure(err, what) {
    if (err instanceof Fault) return err;
    if (err && err.kind === 'exit') {
      const e = this.proc.exited;
      return new Fault('crash', `${what}: process ended (code ${e.code}, signal ${e.signal}${e.error ? ', ' + e.error : ''})`);
    }
    if (err && err.kind === 'timeout') {
      const claim = this.claims.length ? `; it printed "${this.claims[this.claims.length - 1]}" instead` : '';
      return new Fault(claim ? 'protocol' : 'hang', `${what}: no reply${claim}`);
    }
    throw err;
  }

  // Collects what the engine prints while it thinks; review() checks it once the clock has stopped, so that
  // the referee's work is never charged to the engine.
  watch() {
    this.claims = [];
    this.seen = [];
    this.proc.hook = (line) => {
      if (/^(1-0|0-1|1\/2-1\/2|resign)/.test(line)) this.claims.push(line);
      this.seen.push(line);
    };
  }

  // Principal variations and the position line are checked on Tarvik only: their form is its own.
  review(chess, lastMove) {
    this.proc.hook = null;
    if (!this.setup.isTarvik) return;
    const fen = fenWithEp(chess, lastMove).split(' ').slice(0, 4).join(' ');
    const base = chess.fen();
    let pvErrors = 0;
    for (const line of this.seen) {
      const err = this.setup.proto === 'uci' ? checkUciInfo(base, line) : checkXboardLine(base, fen, line);
      if (err) {
        this.note(err[0], err[1]);
        if (++pvErrors >= 3) break; // one bad search floods the lines otherwise
      }
    }
  }
}

function checkUciInfo(fen, line) {
  if (!line.startsWith('info ')) {
    if (/^(bestmove|readyok|id |option |uciok)/.test(line) || line.trim() === '') return null;
    return ['stray', `unexpected UCI output "${line}"`];
  }
  const words = line.trim().split(/\s+/);
  const i = words.indexOf('pv');
  if (i < 0) return null;
  const c = new Chess(fen);
  const pv = words.slice(i + 1);
  const mi = words.indexOf('mate');
  const mateIn = mi >= 0 ? Number(words[mi + 1]) : 0;
  for (const [k, w] of pv.entries()) {
    const m = findMove(c, w);
    if (!m) return ['badpv', `pv move ${w} is illegal in ${c.fen()} (line "${line}")`];
    c.move(m);
    // A mate announced for the side to move must be on the board once the line has run its length.
    if (mateIn > 0 && k === 2 * mateIn - 2 && !c.isCheckmate()) {
      return ['badpv', `mate in ${mateIn} announced, but the pv does not mate (line "${line}")`];
    }
  }
  return null;
}

const THINK_RE = /^\s*(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s+(.*)$/;
const FEN_RE = /^([1-8pnbrqkPNBRQK]+\/){7}[1-8pnbrqkPNBRQK]+ [wb] \S+ \S+/;

function checkXboardLine(base, fen, line) {
  const t = line.trim();
  if (FEN_RE.test(t)) {
    const shown = t.split(/\s+/).slice(0, 4).join(' ');
    return shown === fen ? null : ['desync', `engine shows position "${shown}", referee has "${fen}"`];
  }
  const m = THINK_RE.exec(line);
  if (!m) return null;
  if (m[5].startsWith('(')) {
    // A book line lists the book's moves of the position with their shares: each must be a move here.
    for (const entry of m[5].replace(/^\(|\)\s*$/g, '').split(', ')) {
      const san = entry.replace(/\s+\d+%$/, '');
      try { new Chess(base).move(san, { strict: true }); } catch (e) {
        return ['badpv', `book move ${san} is illegal in ${base} (line "${t}")`];
      }
    }
    return null;
  }
  const c = new Chess(base);
  const tokens = m[5].replace(/\{[^}]*\}/g, ' ').trim().split(/\s+/).filter((w) => w && !/^\d+\.$/.test(w) && w !== '...');
  for (const tok of tokens) {
    const san = tok.replace(/[!?]+$/, '');
    const plain = san.replace(/[+#]$/, '');
    let mv;
    try { mv = c.move(plain, { strict: true }); } catch (e) { mv = null; }
    if (!mv) return ['badpv', `pv move ${tok} is illegal or malformed in ${c.fen()} (line "${t}")`];
    const check = c.inCheck(), mate = c.isCheckmate();
    const mark = san.slice(plain.length);
    if ((mark !== '') !== check || (mark === '#' && !mate) || mv.san.replace(/[+#]$/, '') !== plain) {
      return ['badpv', `pv move ${tok} should be written ${mv.san} (line "${t}")`];
    }
  }
  return null;
}

class XboardPlayer extends Player {
  async init(opponentLabel) {
    const p = this.proc;
    p.start();
    p.send('xboard');
    p.send('protover 2');
    this.features = {};
    // done=1 ends the feature lines; without any, 2 s of silence count as protover 1.
    await p.waitFor((l) => {
      for (const f of l.matchAll(/(\w+)=("[^"]*"|\S+)/g)) {
        if (!l.startsWith('feature')) break;
        this.features[f[1]] = f[2].replace(/"/g, '');
        if (f[1] !== 'done') p.send(`accepted ${f[1]}`);
      }
      return l.startsWith('feature') && /\bdone=1\b/.test(l);
    }, 10000).catch((e) => {
      if (e.kind === 'timeout' && !Object.keys(this.features).length) throw new Fault('hang', 'no answer to protover 2');
      if (e.kind !== 'timeout') throw this.failure(e, 'start-up');
    });
    this.pingNo = 0;
    await this.ping('start-up');
    if (this.features.name === '1') p.send(`name ${opponentLabel}`);
  }

  async ping(what) {
    if (this.features.ping !== '1') return;
    const n = ++this.pingNo;
    this.proc.send(`ping ${n}`);
    try {
      await this.proc.waitFor((l) => l.trim() === `pong ${n}`, 10000);
    } catch (e) {
      throw this.failure(e, `${what}: ping ${n}`);
    }
  }

  async newGame(game) {
    const p = this.proc;
    const baseMin = Math.floor(this.o.baseMs / 60000), baseSec = (this.o.baseMs % 60000) / 1000;
    p.send('new');
    p.send('random');
    p.send(`level 0 ${baseMin}:${String(baseSec).padStart(2, '0')} ${this.o.incMs / 1000}`);
    p.send('post');
    p.send('easy');
    if (!this.setup.noComputer) p.send('computer');
    p.send('force');
    if (game.useFen && this.features.setboard === '1') {
      p.send(`setboard ${game.startFen}`);
    } else {
      for (const m of game.openingMoves) p.send(m);
    }
    this.forced = true;
    await this.ping('new game');
  }

  // Returns { text, t0, t1 }: the move as sent and the wall times of the request and the reply.
  async think(game, myMs, oppMs, lastMove, deadlineMs) {
    const p = this.proc;
    p.send(`time ${Math.max(0, Math.floor(myMs / 10))}`);
    p.send(`otim ${Math.max(0, Math.floor(oppMs / 10))}`);
    let t0 = performance.now();
    if (lastMove) {
      t0 = performance.now();
      p.send(lastMove);
    }
    if (this.forced) {
      t0 = performance.now();
      p.send('go');
      this.forced = false;
    }
    const pong = this.pingDuringSearch();
    let r;
    try {
      r = await p.waitFor((l) => /^(move\s|resign|Illegal move|Error)/.test(l.trim()), deadlineMs);
    } catch (e) {
      throw this.failure(e, 'waiting for a move');
    }
    await pong();
    const line = r.line.trim();
    if (line.startsWith('resign')) return { resign: true, t0, t1: r.t };
    if (!line.startsWith('move')) {
      throw new Fault('rejected', `answered ${lastMove || 'go'} with "${line}"`);
    }
    const words = line.split(/\s+/);
    return { text: words[1] || '', extra: words.length > 2, line, t0, t1: r.t };
  }

  // Tarvik gets a ping while it thinks: its pong must come, and only after the move. Returns what checks
  // that once the move is in.
  pingDuringSearch() {
    if (!this.setup.isTarvik || this.features.ping !== '1') return async () => {};
    const p = this.proc, n = ++this.pingNo, hook = p.hook;
    let moved = false, pong = null;  // pong: null, 'early' or 'late'
    p.hook = (l) => {
      if (hook) hook(l);
      if (/^(move\s|resign|Illegal move|Error)/.test(l.trim())) moved = true;
      if (l.trim() === `pong ${n}` && pong === null) pong = moved ? 'late' : 'early';
    };
    p.send(`ping ${n}`);
    return async () => {
      p.hook = hook;
      if (pong === 'early') throw new Fault('protocol', `pong ${n} came before the move`);
      if (pong === 'late') return;
      try {
        await p.waitFor((l) => l.trim() === `pong ${n}`, 10000);
      } catch (e) {
        throw this.failure(e, `ping ${n} during the search`);
      }
    };
  }

  async finish(result, reason) {
    const p = this.proc;
    p.send('force');
    p.send(`result ${result} {${reason}}`);
    await this.ping('after the game');
    if (this.setup.isTarvik) await this.analyse();
    p.send('quit');
  }

  // Analysis of the final position: pings are answered at once, and no move ever comes.
  async analyse() {
    const p = this.proc, moves = [];
    p.hook = (l) => { if (/^move\s/.test(l.trim())) moves.push(l.trim()); };
    p.send('analyze');
    await new Promise((resolve) => setTimeout(resolve, ANALYSIS_MS));
    await this.ping('during analysis');
    p.send('exit');
    await this.ping('after analysis');
    p.hook = null;
    if (moves.length) throw new Fault('protocol', `analysis printed "${moves[0]}"`);
  }
}

class UciPlayer extends Player {
  async init() {
    const p = this.proc;
    p.start();
    p.send('uci');
    try {
      await p.waitFor((l) => l.trim() === 'uciok', 10000);
    } catch (e) {
      throw this.failure(e, 'start-up: uci');
    }
    for (const [name, value] of this.setup.options || []) p.send(`setoption name ${name} value ${value}`);
    await this.isready('start-up');
  }

  async isready(what) {
    this.proc.send('isready');
    try {
      await this.proc.waitFor((l) => l.trim() === 'readyok', 10000);
    } catch (e) {
      throw this.failure(e, `${what}: isready`);
    }
  }

  async newGame() {
    this.proc.send('ucinewgame');
    await this.isready('new game');
  }

  async think(game, myMs, oppMs, lastMove, deadlineMs) {
    const p = this.proc;
    const moves = game.moves.length ? ' moves ' + game.moves.join(' ') : '';
    const rest = game.useFen ? game.moves.slice(game.openingMoves.length) : game.moves;
    p.send(game.useFen
      ? `position fen ${game.startFen}${rest.length ? ' moves ' + rest.join(' ') : ''}`
      : `position startpos${moves}`);
    const white = game.chess.turn() === 'w';
    const w = Math.max(1, Math.round(white ? myMs : oppMs)), b = Math.max(1, Math.round(white ? oppMs : myMs));
    const t0 = performance.now();
    p.send(`go wtime ${w} btime ${b} winc ${this.o.incMs} binc ${this.o.incMs}`);
    const ready = this.readyDuringSearch();
    let r;
    try {
      r = await p.waitFor((l) => /^bestmove(\s|$)/.test(l.trim()), deadlineMs);
    } catch (e) {
      throw this.failure(e, 'waiting for bestmove');
    }
    await ready();
    const words = r.line.trim().split(/\s+/);
    // "bestmove m ponder p" is well-formed; anything else after the move is not.
    const extra = words.length > 2 && !(words.length === 4 && words[2] === 'ponder');
    return { text: words[1] || '', extra, line: r.line.trim(), t0, t1: r.t };
  }

  // Tarvik gets an isready while it searches; its readyok may come before or after the bestmove.
  readyDuringSearch() {
    if (!this.setup.isTarvik) return async () => {};
    const p = this.proc, hook = p.hook;
    let ready = false;
    p.hook = (l) => {
      if (hook) hook(l);
      if (l.trim() === 'readyok') ready = true;
    };
    p.send('isready');
    return async () => {
      p.hook = hook;
      if (!ready) await this.isready('during the search');
    };
  }

  async finish(result, reason, game) {
    await this.isready('after the game');
    if (this.setup.isTarvik) await this.analyse(game);
    this.proc.send('quit');
  }

  // An endless search of the final position: isready is answered, and bestmove comes only after stop.
  async analyse(game) {
    const p = this.proc, early = [];
    const rest = game.useFen ? game.moves.slice(game.openingMoves.length) : game.moves;
    p.send(`position ${game.useFen ? 'fen ' + game.startFen : 'startpos'}${rest.length ? ' moves ' + rest.join(' ') : ''}`);
    p.hook = (l) => { if (/^bestmove(\s|$)/.test(l.trim())) early.push(l.trim()); };
    p.send('go infinite');
    await new Promise((resolve) => setTimeout(resolve, ANALYSIS_MS));
    await this.isready('during go infinite');
    p.hook = null;
    if (early.length) throw new Fault('protocol', `go infinite printed "${early[0]}" before stop`);
    p.send('stop');
    try {
      await p.waitFor((l) => /^bestmove(\s|$)/.test(l.trim()), 10000);
    } catch (e) {
      throw this.failure(e, 'stop after go infinite');
    }
  }
}

function makePlayer(setup, o, transcript, t0) {
  return setup.proto === 'uci' ? new UciPlayer(setup, o, transcript, t0) : new XboardPlayer(setup, o, transcript, t0);
}

// ---------------------------------------------------------------------------------------------------------------
// One game

function gamePlan(o, index) {
  const pairing = o.pairingList[Math.floor(index / 2) % o.pairingList.length];
  const round = Math.floor(index / (2 * o.pairingList.length));
  const openingIdx = (o.firstOpening + round) % OPENINGS.length;
  return {
    index, pairing, openingIdx,
    tarvikWhite: index % 2 === 0,
    // Odd openings reach the engines as a FEN (setboard, position fen), even ones as moves.
    useFen: openingIdx % 2 === 1,
  };
}

async function playGame(o, plan) {
  const t0 = performance.now();
  const transcript = [];
  const peer = PEERS[plan.pairing.peer];
  const tarvikSetup = {
    label: `Tarvik-${plan.pairing.proto}${o.tarvikIni ? '-ini' : ''}${o.tarvikFiles.length ? '-files' : ''}`, proto: plan.pairing.proto, cmd: o.engine,
    args: [], isTarvik: true, options: [['Hash', '16']],
    files: Object.fromEntries([
      ...(o.tarvikIni ? [['Tarvik.ini', o.tarvikIni.split(';').map((l) => l.trim() + '\n').join('')]] : []),
      ...o.tarvikFiles.map((f) => [path.basename(f), fs.readFileSync(f)]),
    ]),
  };
  const peerSetup = {
    label: peer.label(o), proto: peer.proto, cmd: o.peerCmd || peer.cmd, args: peer.args(o), isTarvik: false,
    noComputer: !!peer.noComputer,
    options: peer.options ? peer.options(o) : [],
  };
  const tarvik = makePlayer(tarvikSetup, o, transcript, t0);
  const other = makePlayer(peerSetup, o, transcript, t0);
  const white = plan.tarvikWhite ? tarvik : other, black = plan.tarvikWhite ? other : tarvik;

  const [openingName, openingText] = OPENINGS[plan.openingIdx];
  const chess = new Chess();
  let lastMove = null;
  const openingMoves = openingText.split(' ');
  for (const t of openingMoves) {
    const m = findMove(chess, t);
    if (!m) throw new Error(`opening ${openingName}: ${t} is illegal`);
    lastMove = chess.move(m);
  }
  const game = {
    chess, openingMoves, moves: openingMoves.slice(), useFen: plan.useFen, startFen: fenWithEp(chess, lastMove),
  };

  const rec = {
    index: plan.index, white: white.setup.label, black: black.setup.label, peer: plan.pairing.peer,
    peerLabel: peerSetup.label, proto: plan.pairing.proto, tarvikWhite: plan.tarvikWhite,
    opening: openingName, result: '*', reason: '', faults: [], notes: [], tarvikMs: 0, tarvikMoves: 0, tarvikMinLeft: Infinity,
  };
  const fault = (player, f) => {
    rec.faults.push({ side: player.setup.isTarvik ? 'tarvik' : 'peer', kind: f.kind, detail: f.detail });
  };
  const lose = (player, reason) => {
    rec.result = player === white ? '0-1' : '1-0';
    rec.reason = reason;
  };

  const clock = { w: o.baseMs, b: o.baseMs };
  let setupDone = false;
  try {
    for (const pl of [white, black]) {
      try {
        await pl.init(pl === white ? black.setup.label : white.setup.label);
        await pl.newGame(game);
      } catch (e) {
        const f = pl.failure(e, 'start-up');
        fault(pl, f);
        lose(pl, `${pl.setup.label} ${f.kind} at start-up`);
        throw f;
      }
    }
    setupDone = true;

    for (;;) {
      if (chess.isCheckmate()) { rec.result = chess.turn() === 'w' ? '0-1' : '1-0'; rec.reason = 'checkmate'; break; }
      if (chess.isStalemate()) { rec.result = '1/2-1/2'; rec.reason = 'stalemate'; break; }
      if (chess.isInsufficientMaterial()) { rec.result = '1/2-1/2'; rec.reason = 'insufficient material'; break; }
      if (chess.isThreefoldRepetition()) { rec.result = '1/2-1/2'; rec.reason = 'threefold repetition'; break; }
      if (chess.isDrawByFiftyMoves()) { rec.result = '1/2-1/2'; rec.reason = 'fifty-move rule'; break; }
      if (game.moves.length >= o.maxPlies) { rec.result = '1/2-1/2'; rec.reason = `move cap of ${o.maxPlies} plies`; break; }

      const side = chess.turn();
      const mover = side === 'w' ? white : black, waiter = side === 'w' ? black : white;
      const opp = side === 'w' ? 'b' : 'w';
      // The mover has heard nothing of the last move yet in xboard (it is sent with the request).
      const heard = game.moves.length > openingMoves.length ? game.moves[game.moves.length - 1] : null;
      mover.watch();
      let r;
      try {
        r = await mover.think(game, clock[side], clock[opp], heard, clock[side] + o.hangMargin);
      } catch (e) {
        const f = mover.failure(e, `move ${game.moves.length + 1}`);
        fault(mover, f);
        lose(mover, `${mover.setup.label} ${f.kind}`);
        break;
      } finally {
        mover.review(chess, lastMove);
      }
      const elapsed = r.t1 - r.t0;
      clock[side] -= elapsed;
      if (mover.setup.isTarvik) {
        rec.tarvikMs += elapsed;
        rec.tarvikMoves++;
        rec.tarvikMinLeft = Math.min(rec.tarvikMinLeft, clock[side]);
      }
      if (r.resign) { lose(mover, `${mover.setup.label} resigns`); break; }
      if (clock[side] < 0) {
        fault(mover, new Fault('timeloss', `move ${game.moves.length + 1}: ${elapsed.toFixed(0)} ms used, ` +
          `${(clock[side] + elapsed).toFixed(0)} ms were left (reply "${r.line}")`));
        if (canMate(chess, opp)) lose(mover, `${mover.setup.label} loses on time`);
        else { rec.result = '1/2-1/2'; rec.reason = `${mover.setup.label} flag fell, no mating material left`; }
        break;
      }
      // Peers may answer in SAN, as xboard allows; Tarvik always writes coordinates.
      if (!mover.setup.isTarvik && mover.setup.proto === 'xboard' && !MOVE_RE.test(r.text)) {
        const s = sanToCoord(chess, r.text);
        if (s) r.text = s;
      }
      const m = findMove(chess, r.text);
      if (!MOVE_RE.test(r.text) || r.extra) {
        fault(mover, new Fault('protocol', `unparseable reply "${r.line}" in ${chess.fen()}`));
        lose(mover, `${mover.setup.label} protocol error`);
        break;
      }
      if (!m) {
        fault(mover, new Fault('illegal', `${r.text} in ${chess.fen()}`));
        lose(mover, `${mover.setup.label} illegal move ${r.text}`);
        break;
      }
      const unasked = [white, black].find((pl) => pl.proc.unasked.length);
      if (unasked) {
        fault(unasked, new Fault('protocol', `printed "${unasked.proc.unasked[0]}" without being asked for a move`));
        lose(unasked, `${unasked.setup.label} protocol error`);
        break;
      }
      clock[side] += o.incMs;
      lastMove = chess.move(m);
      game.moves.push(r.text);
      if (waiter.proc.exited) {
        fault(waiter, waiter.failure({ kind: 'exit' }, 'while the opponent thought'));
        lose(waiter, `${waiter.setup.label} crash`);
        break;
      }
    }
  } catch (e) {
    if (!(e instanceof Fault)) throw e;
  }

  // Both sides must still answer and leave cleanly.
  for (const pl of [white, black]) {
    if (pl.proc.unasked.length && !rec.faults.some((f) => f.kind === 'protocol' && f.side === (pl.setup.isTarvik ? 'tarvik' : 'peer'))) {
      fault(pl, new Fault('protocol', `printed "${pl.proc.unasked[0]}" without being asked for a move`));
    }
  }
  for (const pl of [white, black]) {
    const already = rec.faults.some((f) => f.side === (pl.setup.isTarvik ? 'tarvik' : 'peer'));
    if (setupDone && !already && !pl.proc.exited) {
      try {
        await pl.finish(rec.result, rec.reason, game);
        pl.proc.quitting = true;
        if (!(await pl.proc.waitExit(3000))) pl.note('noquit', 'still running 3 s after quit');
        else if (pl.proc.exited.code !== 0) {
          fault(pl, new Fault('crash', `exit code ${pl.proc.exited.code} signal ${pl.proc.exited.signal} after quit`));
        }
      } catch (e) {
        fault(pl, pl.failure(e, 'after the game'));
      }
    }
    pl.proc.kill();
    await pl.proc.waitExit(2000);
    pl.proc.cleanup();
    for (const [kind, detail] of pl.notes) rec.notes.push({ side: pl.setup.isTarvik ? 'tarvik' : 'peer', kind, detail });
  }
  // A position that differs from the referee's is a fault; a bad line of play is one only on request.
  const fatal = o.pvFatal ? ['desync', 'badpv'] : ['desync'];
  rec.faults.push(...rec.notes.filter((n) => fatal.includes(n.kind)));
  rec.notes = rec.notes.filter((n) => !fatal.includes(n.kind));

  rec.plies = game.moves.length;
  rec.seconds = (performance.now() - t0) / 1000;
  rec.pgn = makePgn(rec, game, o);
  rec.transcript = transcript;
  return rec;
}

function makePgn(rec, game, o) {
  const c = new Chess();
  for (const m of game.moves) c.move(findMove(c, m));
  const d = new Date();
  const headers = [
    ['Event', 'Tarvik match'], ['Site', os.hostname()],
    ['Date', `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`],
    ['Round', String(rec.index + 1)], ['White', rec.white], ['Black', rec.black], ['Result', rec.result],
    ['TimeControl', `${o.baseMs / 1000}+${o.incMs / 1000}`], ['Opening', rec.opening], ['Termination', rec.reason],
  ];
  for (const [k, v] of headers) c.setHeader(k, v);
  const faults = rec.faults.map((f) => `${f.side} ${f.kind}: ${f.detail}`).join('; ');
  c.setComment(faults ? `${rec.reason}; ${faults}` : rec.reason);
  return c.pgn() + '\n\n';
}

// ---------------------------------------------------------------------------------------------------------------
// Match

const FAULT_KINDS = ['illegal', 'crash', 'hang', 'timeloss', 'protocol', 'rejected', 'desync', 'badpv'];
const NOTE_KINDS = ['badpv', 'stray', 'noquit'];

function tarvikScore(rec) {
  if (rec.result === '1/2-1/2') return 0.5;
  if (rec.result === '*') return null;
  return (rec.result === '1-0') === rec.tarvikWhite ? 1 : 0;
}

function gameLine(rec) {
  const f = rec.faults.map((x) => `${x.side}:${x.kind}`).join(',') || '-';
  const n = rec.notes.map((x) => `${x.side}:${x.kind}`).join(',') || '-';
  const avg = rec.tarvikMoves ? (rec.tarvikMs / rec.tarvikMoves).toFixed(0) : '-';
  return `game ${String(rec.index + 1).padStart(4)}  ${rec.white} - ${rec.black}  ${rec.result.padEnd(7)} ` +
    `plies ${String(rec.plies).padStart(3)}  ${rec.reason}  [${rec.opening}]  faults ${f}  notes ${n}  ` +
    `tarvik-ms/move ${avg}  min-left ${Number.isFinite(rec.tarvikMinLeft) ? rec.tarvikMinLeft.toFixed(0) : '-'}  ` +
    `${rec.seconds.toFixed(1)}s`;
}

function summarize(o, recs) {
  const s = { games: recs.length, tc: o.tc, engine: o.engine, tarvikIni: o.tarvikIni, tarvik: {}, peerFaults: {}, notes: {}, byPeer: {} };
  for (const k of FAULT_KINDS) { s.tarvik[k] = 0; s.peerFaults[k] = 0; }
  for (const k of NOTE_KINDS) s.notes[k] = 0;
  for (const r of recs) {
    for (const f of r.faults) {
      if (!FAULT_KINDS.includes(f.kind)) continue;
      (f.side === 'tarvik' ? s.tarvik : s.peerFaults)[f.kind]++;
    }
    for (const n of r.notes) if (n.side === 'tarvik') s.notes[n.kind] = (s.notes[n.kind] || 0) + 1;
    const key = `${r.peerLabel} (Tarvik via ${r.proto})`;
    const b = s.byPeer[key] || (s.byPeer[key] = { games: 0, wins: 0, draws: 0, losses: 0, aborted: 0, points: 0 });
    b.games++;
    const sc = tarvikScore(r);
    if (sc === null) b.aborted++;
    else { b.points += sc; if (sc === 1) b.wins++; else if (sc === 0.5) b.draws++; else b.losses++; }
  }
  s.tarvikFaultGames = recs.filter((r) => r.faults.some((f) => f.side === 'tarvik')).map((r) => r.index + 1);
  const lines = [
    `games ${s.games} at ${s.tc}, engine ${s.engine}${o.tarvikIni ? `, Tarvik.ini "${o.tarvikIni}"` : ''}`,
    `Tarvik faults: ${FAULT_KINDS.map((k) => `${k} ${s.tarvik[k]}`).join(', ')}`,
    `Tarvik notes:  ${Object.entries(s.notes).map(([k, v]) => `${k} ${v}`).join(', ')}`,
    `peer faults:   ${FAULT_KINDS.map((k) => `${k} ${s.peerFaults[k]}`).join(', ')}`,
  ];
  for (const [k, b] of Object.entries(s.byPeer)) {
    lines.push(`vs ${k}: ${b.games} games, +${b.wins} =${b.draws} -${b.losses}${b.aborted ? ` (${b.aborted} aborted)` : ''}, ` +
      `Tarvik ${b.points}/${b.games - b.aborted}`);
  }
  if (s.tarvikFaultGames.length) lines.push(`games with a Tarvik fault: ${s.tarvikFaultGames.join(' ')}`);
  s.text = lines.join('\n') + '\n';
  return s;
}

async function main() {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`${e.message}\n${usage()}`);
    process.exit(2);
  }
  const peerCmds = o.peerCmd ? [o.peerCmd] : o.pairingList.map((p) => PEERS[p.peer].cmd);
  for (const cmd of [o.engine, ...new Set(peerCmds)]) {
    try { fs.accessSync(cmd, fs.constants.X_OK); } catch (e) {
      console.error(`not executable: ${cmd}`);
      process.exit(2);
    }
  }
  fs.mkdirSync(path.join(o.out, 'transcripts'), { recursive: true });
  const pgnFile = path.join(o.out, 'games.pgn'), logFile = path.join(o.out, 'games.log');
  fs.writeFileSync(pgnFile, '');
  fs.writeFileSync(logFile, '');

  const recs = [];
  let next = 0;
  const finish = () => {
    recs.sort((a, b) => a.index - b.index);
    const s = summarize(o, recs);
    fs.writeFileSync(path.join(o.out, 'summary.txt'), s.text);
    const { text, ...json } = s;
    fs.writeFileSync(path.join(o.out, 'summary.json'), JSON.stringify(json, null, 2) + '\n');
    process.stdout.write(text);
    return s.tarvikFaultGames.length ? 1 : 0;
  };
  // Stopping a soak early keeps what it found: the games in progress are dropped, the finished ones summed up.
  for (const sig of ['SIGINT', 'SIGTERM']) {
    process.on(sig, () => {
      for (const e of liveEngines) { e.kill(); e.cleanup(); }
      process.stdout.write(`stopped by ${sig} after ${recs.length} games\n`);
      process.exit(finish());
    });
  }
  const worker = async () => {
    while (next < o.games) {
      const plan = gamePlan(o, next++);
      const rec = await playGame(o, plan);
      recs.push(rec);
      const line = gameLine(rec);
      fs.appendFileSync(logFile, line + '\n');
      fs.appendFileSync(pgnFile, rec.pgn);
      if (o.transcripts === 'all' || rec.faults.length || rec.notes.length) {
        const details = [...rec.faults, ...rec.notes].map((f) => `# ${f.side} ${f.kind}: ${f.detail}`);
        fs.writeFileSync(path.join(o.out, 'transcripts', `game-${String(rec.index + 1).padStart(4, '0')}.txt`),
          [line, ...details, '', rec.pgn, ...rec.transcript, ''].join('\n'));
      }
      if (!o.quiet) console.log(line);
      for (const f of rec.faults) if (!o.quiet) console.log(`    ${f.side} ${f.kind}: ${f.detail}`);
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, o.concurrency) }, worker));
  process.exit(finish());
}

if (require.main === module) {
  main().catch((e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exit(2);
  });
}

module.exports = { findMove, fenWithEp, checkXboardLine, checkUciInfo, OPENINGS, gamePlan, parseArgs };

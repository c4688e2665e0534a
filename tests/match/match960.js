#!/usr/bin/env node
// Chess960 games: Tarvik (over UCI with UCI_Chess960, or over xboard with "variant fischerandom") against a
// UCI peer, from random start positions, with a Stockfish process as the rules referee (its legal moves and
// its board). Records every illegal move, disconnect and time loss of either side; exit 1 when Tarvik made one.
//   node match960.js --engine PATH [--games N] [--peer stockfish|glaurung|ethereal] [--proto uci|xboard]
//                    [--tc BASE+INC] [--concurrency N] [--sf-elo N] [--seed N]
'use strict';

const { spawn } = require('child_process');
const readline = require('readline');
const { startRank } = require('./startpos960');

const PEERS = {
  stockfish: '/usr/games/stockfish',
  glaurung: '/usr/games/glaurung',
  ethereal: '/usr/games/ethereal-chess',
};
const REFEREE = '/usr/games/stockfish';

function parseArgs(argv) {
  const o = { engine: null, games: 4, peer: 'stockfish', proto: 'uci', tc: '5+0.1', concurrency: 1, sfElo: 1800, seed: 1 };
  for (let i = 0; i < argv.length; i++) {
    const v = () => argv[++i];
    switch (argv[i]) {
      case '--engine': o.engine = v(); break;
      case '--games': o.games = Number(v()); break;
      case '--peer': o.peer = v(); break;
      case '--proto': o.proto = v(); break;
      case '--tc': o.tc = v(); break;
      case '--concurrency': o.concurrency = Number(v()); break;
      case '--sf-elo': o.sfElo = Number(v()); break;
      case '--seed': o.seed = Number(v()); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!o.engine) throw new Error('--engine PATH is needed');
  const [base, inc] = o.tc.split('+').map(Number);
  o.baseMs = base * 1000;
  o.incMs = (inc || 0) * 1000;
  return o;
}

function startFen(n) {
  const rank = startRank(n);
  return `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w KQkq - 0 1`;
}

class Proc {
  constructor(cmd, args = []) {
    this.proc = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'ignore'], cwd: require('os').tmpdir() });
    this.lines = [];
    this.waiter = null;
    this.exited = false;
    this.transcript = [];
    this.proc.on('exit', () => { this.exited = true; if (this.waiter) this.waiter(null); });
    this.proc.stdin.on('error', () => {});
    readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
      this.transcript.push('< ' + line);
      if (this.waiter) this.waiter(line); else this.lines.push(line);
    });
  }
  send(text) { this.transcript.push('> ' + text); if (!this.exited) this.proc.stdin.write(text + '\n'); }
  // Lines until one matches re; null at the deadline or when the process ended.
  until(re, ms = 30000) {
    return new Promise((resolve) => {
      const got = [];
      const take = (line) => {
        if (line === null) { clearTimeout(timer); this.waiter = null; resolve(null); return true; }
        got.push(line);
        if (re.test(line)) { clearTimeout(timer); this.waiter = null; resolve(got); return true; }
        return false;
      };
      const timer = setTimeout(() => { this.waiter = null; resolve(null); }, ms);
      while (this.lines.length) if (take(this.lines.shift())) return;
      if (this.exited) return take(null);
      this.waiter = take;
    });
  }
  kill() { try { this.proc.kill('SIGKILL'); } catch (e) { /* gone */ } }
}

class Referee {
  async start() {
    this.p = new Proc(REFEREE);
    this.p.send('uci');
    await this.p.until(/^uciok/);
    this.p.send('setoption name UCI_Chess960 value true');
  }
  async state(start, moves) {
    const pos = `position fen ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
    this.p.send(pos);
    this.p.send('go perft 1');
    const list = await this.p.until(/^Nodes searched/);
    this.p.send(pos);
    this.p.send('d');
    const d = await this.p.until(/^Checkers:/);
    const legal = list.filter((l) => /^[a-h][1-8][a-h][1-8][qrbn]?: /.test(l)).map((l) => l.split(':')[0]);
    const fen = d.find((l) => l.startsWith('Fen: ')).slice(5);
    const inCheck = d[d.length - 1].trim() !== 'Checkers:';
    return { legal, fen, inCheck };
  }
}

function squareIndex(text) { return (8 - Number(text[1])) * 8 + (text.charCodeAt(0) - 97); }
function pieceAt(fen, text) {
  const rows = fen.split(' ')[0].split('/').map((r) => r.replace(/\d/g, (d) => '.'.repeat(Number(d)))).join('');
  return rows[squareIndex(text)];
}
function isCastling(fen, move) {
  const a = pieceAt(fen, move.slice(0, 2)), b = pieceAt(fen, move.slice(2, 4));
  return (a === 'K' && b === 'R') || (a === 'k' && b === 'r');
}

function insufficient(fen) {
  const pieces = fen.split(' ')[0].replace(/[^a-zA-Z]/g, '').replace(/[kK]/g, '');
  return pieces === '' || /^[nNbB]$/.test(pieces);
}

class UciSide {
  constructor(cmd, options, name) { this.cmd = cmd; this.options = options; this.name = name; }
  async start() {
    this.p = new Proc(this.cmd);
    this.p.send('uci');
    if (!(await this.p.until(/^uciok/, 10000))) return false;
    for (const [k, v] of this.options) this.p.send(`setoption name ${k} value ${v}`);
    this.p.send('setoption name UCI_Chess960 value true');
    this.p.send('ucinewgame');
    this.p.send('isready');
    return !!(await this.p.until(/^readyok/, 10000));
  }
  async move(start, moves, clocks, o, white) {
    this.p.send(`position fen ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
    this.p.send(`go wtime ${Math.max(1, Math.round(clocks[0]))} btime ${Math.max(1, Math.round(clocks[1]))} winc ${o.incMs} binc ${o.incMs}`);
    const lines = await this.p.until(/^bestmove /, clocks[white ? 0 : 1] + 5000);
    if (!lines) return null;
    return lines[lines.length - 1].split(' ')[1];
  }
  quit() { this.p.send('quit'); setTimeout(() => this.p.kill(), 500); }
}

// Tarvik over xboard: kept in force mode between its turns; castling goes to it as O-O or O-O-O.
class XboardSide {
  constructor(cmd, name) { this.cmd = cmd; this.name = name; this.pending = null; }
  async start(startPosition) {
    this.p = new Proc(this.cmd);
    this.p.send('xboard');
    this.p.send('protover 2');
    const f = await this.p.until(/done=1/, 10000);
    if (!f || !f.join(' ').includes('fischerandom')) return false;
    this.p.send('new');
    this.p.send('variant fischerandom');
    this.p.send(`setboard ${startPosition}`);
    this.p.send('force');
    return true;
  }
  // The opponent's move as xboard sends it in fischerandom.
  tell(fenBefore, move) {
    if (isCastling(fenBefore, move)) {
      return move.charCodeAt(2) > move.charCodeAt(0) ? 'O-O' : 'O-O-O';
    }
    return move;
  }
  async move(start, moves, clocks, o, white, state, lastFenBefore) {
    if (this.pending) { this.p.send(this.tell(lastFenBefore, this.pending)); this.pending = null; }
    const mine = clocks[white ? 0 : 1], theirs = clocks[white ? 1 : 0];
    this.p.send(`level 0 ${Math.round(o.baseMs / 1000)} ${o.incMs / 1000}`);
    this.p.send(`time ${Math.max(1, Math.round(mine / 10))}`);
    this.p.send(`otim ${Math.max(1, Math.round(theirs / 10))}`);
    this.p.send('go');
    const lines = await this.p.until(/^move /, mine + 5000);
    this.p.send('force');
    if (!lines) return null;
    let text = lines[lines.length - 1].split(' ')[1];
    // O-O from the engine: the castling of that side among the legal moves.
    if (text === 'O-O' || text === 'O-O-O') {
      const c = state.legal.find((m) => isCastling(state.fen, m) && (m.charCodeAt(2) > m.charCodeAt(0)) === (text === 'O-O'));
      text = c || text;
    }
    return text;
  }
  opponentMoved(move) { this.pending = move; }
  quit() { this.p.send('quit'); setTimeout(() => this.p.kill(), 500); }
}

async function playGame(o, index, startNumber) {
  const start = startFen(startNumber);
  const referee = new Referee();
  await referee.start();
  const tarvik = o.proto === 'xboard' ? new XboardSide(o.engine, 'Tarvik') : new UciSide(o.engine, [['Hash', 16]], 'Tarvik');
  const peerOptions = o.peer === 'stockfish'
    ? [['Threads', 1], ['Hash', 16], ['Move Overhead', 100], ['UCI_LimitStrength', 'true'], ['UCI_Elo', o.sfElo]]
    : [['Hash', 16]];
  const peer = new UciSide(PEERS[o.peer], peerOptions, o.peer);
  const tarvikWhite = index % 2 === 0;
  const rec = { index, start: startNumber, tarvikWhite, result: '*', reason: '', faults: [], plies: 0 };
  const okT = o.proto === 'xboard' ? await tarvik.start(start) : await tarvik.start();
  const okP = await peer.start();
  if (!okT || !okP) {
    rec.faults.push(`${okT ? o.peer : 'Tarvik'}: no start`);
    rec.result = 'aborted';
    tarvik.quit(); peer.quit(); referee.p.kill();
    return rec;
  }
  const moves = [];
  const clocks = [o.baseMs, o.baseMs];
  const seen = new Map();
  let lastFenBefore = null;
  for (;;) {
    const state = await referee.state(start, moves);
    const whiteToMove = state.fen.split(' ')[1] === 'w';
    const key = state.fen.split(' ').slice(0, 4).join(' ');
    seen.set(key, (seen.get(key) || 0) + 1);
    if (state.legal.length === 0) {
      rec.result = state.inCheck ? (whiteToMove ? '0-1' : '1-0') : '1/2-1/2';
      rec.reason = state.inCheck ? 'checkmate' : 'stalemate';
      break;
    }
    if (seen.get(key) >= 3) { rec.result = '1/2-1/2'; rec.reason = 'repetition'; break; }
    if (Number(state.fen.split(' ')[4]) >= 100) { rec.result = '1/2-1/2'; rec.reason = 'fifty moves'; break; }
    if (insufficient(state.fen)) { rec.result = '1/2-1/2'; rec.reason = 'material'; break; }
    if (moves.length >= 300) { rec.result = '1/2-1/2'; rec.reason = 'ply limit'; break; }
    const side = whiteToMove === tarvikWhite ? tarvik : peer;
    const other = side === tarvik ? peer : tarvik;
    const t0 = Date.now();
    const move = await side.move(start, moves, clocks, o, whiteToMove, state, lastFenBefore);
    const used = Date.now() - t0;
    const lose = whiteToMove ? '0-1' : '1-0';
    if (move === null) {
      rec.faults.push(`${side.name}: ${side.p.exited ? 'disconnect' : 'no move in time'} at ply ${moves.length}`);
      rec.result = lose; rec.reason = side.p.exited ? 'disconnect' : 'hang';
      break;
    }
    clocks[whiteToMove ? 0 : 1] -= used;
    if (clocks[whiteToMove ? 0 : 1] < 0) {
      rec.faults.push(`${side.name}: time loss at ply ${moves.length} (${-clocks[whiteToMove ? 0 : 1]} ms over)`);
      rec.result = lose; rec.reason = 'time';
      break;
    }
    clocks[whiteToMove ? 0 : 1] += o.incMs;
    if (!state.legal.includes(move)) {
      rec.faults.push(`${side.name}: illegal move ${move} in ${state.fen}`);
      rec.result = lose; rec.reason = 'illegal move';
      break;
    }
    if (other instanceof XboardSide) other.opponentMoved(move);
    lastFenBefore = state.fen;
    moves.push(move);
  }
  rec.plies = moves.length;
  tarvik.quit(); peer.quit(); referee.p.kill();
  if (rec.faults.length) rec.transcript = (tarvik.p.transcript || []).slice(-30);
  return rec;
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  let seed = o.seed >>> 0;
  const random = () => { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; return (seed >>> 8) % 960; };
  // Each start is played twice, colours swapped.
  const plan = [];
  for (let i = 0; i < o.games; i += 2) { const n = random(); plan.push(n, n); }
  const recs = [];
  let next = 0;
  async function worker() {
    while (next < o.games) {
      const i = next++;
      const rec = await playGame(o, i, plan[i]);
      recs.push(rec);
      const score = rec.result === '1/2-1/2' ? '½' : (rec.result === '1-0') === rec.tarvikWhite ? '1' : rec.result === 'aborted' ? '-' : '0';
      console.log(`game ${i + 1} start ${rec.start} Tarvik ${rec.tarvikWhite ? 'white' : 'black'}: ${rec.result} ${rec.reason} (${rec.plies} plies) Tarvik scores ${score}${rec.faults.length ? ' FAULTS: ' + rec.faults.join('; ') : ''}`);
      if (rec.transcript) console.log(rec.transcript.join('\n'));
    }
  }
  await Promise.all(Array.from({ length: o.concurrency }, worker));
  let points = 0;
  for (const r of recs) points += r.result === '1/2-1/2' ? 0.5 : ((r.result === '1-0') === r.tarvikWhite && r.result !== 'aborted' ? 1 : 0);
  const faults = recs.flatMap((r) => r.faults);
  const tally = (who) => {
    const mine = faults.filter((f) => f.startsWith(who + ':'));
    const count = (re) => mine.filter((f) => re.test(f)).length;
    return `illegal moves ${count(/illegal/)}, disconnects ${count(/disconnect|no start/)}, ` +
           `time losses ${count(/time loss|no move in time/)}`;
  };
  console.log(`${recs.length} games against ${o.peer} (Tarvik over ${o.proto}): Tarvik ${points} points`);
  console.log(`Tarvik: ${tally('Tarvik')}`);
  console.log(`${o.peer}: ${tally(o.peer)}`);
  process.exit(faults.some((f) => f.startsWith('Tarvik:')) ? 1 : 0);
}

main().catch((e) => { console.error(e.message); process.exit(2); });

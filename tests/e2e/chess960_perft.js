#!/usr/bin/env node
// Chess960 perft against Stockfish as the oracle.
//   node chess960_perft.js table FILE      writes the kept table: the 960 start positions (depth 3 and 4) and
//                                          positions from random Chess960 play (depth 4 and 5), counted by Stockfish
//   node chess960_perft.js check PROGRAM [all]
//                                          compares PROGRAM's perft with Stockfish's: a sample of the start
//                                          positions at depth 4 and of the play positions at depth 4, or with
//                                          "all" every start position at depth 4 and every play position at depth 5
// Exits 77 (skipped) when Stockfish is not installed.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { startRank } = require('../match/startpos960');

const STOCKFISH = process.env.STOCKFISH || '/usr/games/stockfish';
const TABLE = path.join(__dirname, '..', 'board', 'chess960.epd');

// Even numbers in X-FEN (KQkq), odd ones with rook files (Shredder-FEN), so that both forms are read.
function startFen(n) {
  const rank = startRank(n);
  let rights = 'KQkq';
  if (n % 2) {
    const files = [...rank].map((p, i) => (p === 'R' ? 'abcdefgh'[i] : '')).join('');
    rights = files[1].toUpperCase() + files[0].toUpperCase() + files[1] + files[0];
  }
  return `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w ${rights} - 0 1`;
}

class Engine {
  constructor(cmd, args = []) {
    this.proc = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiters = [];
    this.lines = [];
    readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
      this.lines.push(line);
      this.waiters = this.waiters.filter((w) => !w(line));
    });
  }
  send(text) { this.proc.stdin.write(text + '\n'); }
  // Resolves with the lines read until one matches re (that one included).
  until(re) {
    const start = this.lines.length;
    return new Promise((resolve) => {
      const done = () => { const got = this.lines.slice(start); this.lines = []; resolve(got); };
      if (this.lines.slice(start).some((l) => re.test(l))) return done();
      this.waiters.push((line) => (re.test(line) ? (done(), true) : false));
    });
  }
  quit() { this.send('quit'); }
}

async function stockfish() {
  const sf = new Engine(STOCKFISH);
  sf.send('uci');
  await sf.until(/^uciok/);
  sf.send('setoption name UCI_Chess960 value true');
  sf.send('isready');
  await sf.until(/^readyok/);
  return sf;
}

async function sfPerft(sf, fen, depth) {
  sf.send(`position fen ${fen}`);
  sf.send(`go perft ${depth}`);
  const lines = await sf.until(/^Nodes searched:/);
  return Number(lines[lines.length - 1].split(':')[1]);
}

async function sfFen(sf, fen, moves) {
  sf.send(`position fen ${fen} moves ${moves.join(' ')}`);
  sf.send('d');
  const lines = await sf.until(/^Checkers:/);
  return lines.find((l) => l.startsWith('Fen: ')).slice(5);
}

async function sfMoves(sf, fen) {
  sf.send(`position fen ${fen}`);
  sf.send('go perft 1');
  const lines = await sf.until(/^Nodes searched:/);
  return lines.filter((l) => /^[a-h][1-8][a-h][1-8][qrbn]?: 1$/.test(l)).map((l) => l.split(':')[0]);
}

// Small deterministic generator, so that the table can be made again.
function rng(seed) {
  let x = seed >>> 0;
  return (n) => { x = (Math.imul(x, 1103515245) + 12345) >>> 0; return (x >>> 8) % n; };
}

// Positions from random play out of starts with the king on b or g, or a rook next to it: castling rights
// partly lost, castlings made, kings and rooks near each other.
async function playPositions(sf, count) {
  const random = rng(960);
  const out = [];
  const starts = [];
  for (let n = 0; n < 960; n++) {
    const rank = startRank(n);
    if (/^.K|K.$|RK|KR/.test(rank)) starts.push(n);
  }
  while (out.length < count) {
    const n = starts[random(starts.length)];
    let fen = startFen(n);
    const plies = 8 + random(30);
    for (let i = 0; i < plies; i++) {
      const moves = await sfMoves(sf, fen);
      if (moves.length === 0) break;
      // Castling (the king takes its own rook) is taken whenever it is there, to reach castled positions.
      const castles = moves.filter((m) => isCastling(fen, m));
      const move = castles.length && random(3) === 0 ? castles[0] : moves[random(moves.length)];
      fen = await sfFen(sf, fen, [move]);
    }
    const rights = fen.split(' ')[2];
    if (rights === '-' || rights.length === 4) continue;  // partly lost rights only
    if ((await sfMoves(sf, fen)).length === 0) continue;
    out.push(n % 2 ? fen : toXfen(fen));
  }
  return out;
}

function squareOf(text) { return { file: text.charCodeAt(0) - 97, rank: Number(text[1]) }; }

function board(fen) {
  const rows = fen.split(' ')[0].split('/').map((r) => r.replace(/\d/g, (d) => '.'.repeat(Number(d))));
  return (sq) => rows[8 - sq.rank][sq.file];
}

function isCastling(fen, move) {
  const at = board(fen);
  const from = at(squareOf(move.slice(0, 2))), to = at(squareOf(move.slice(2, 4)));
  return (from === 'K' && to === 'R') || (from === 'k' && to === 'r');
}

// Stockfish writes rook files; a right of the outermost rook becomes K, Q, k or q.
function toXfen(fen) {
  const f = fen.split(' ');
  const rows = f[0].split('/').map((r) => r.replace(/\d/g, (d) => '.'.repeat(Number(d))));
  const rights = [...f[2]].map((c) => {
    if (c === '-') return c;
    const white = c === c.toUpperCase();
    const rank = rows[white ? 7 : 0];
    const rook = white ? 'R' : 'r', file = c.toLowerCase().charCodeAt(0) - 97;
    const king = rank.indexOf(white ? 'K' : 'k');
    const beyond = file > king ? rank.slice(file + 1) : rank.slice(0, file);
    if (beyond.includes(rook)) return c;
    const letter = file > king ? 'k' : 'q';
    return white ? letter.toUpperCase() : letter;
  });
  f[2] = rights.join('');
  return f.join(' ');
}

async function writeTable(file) {
  const sf = await stockfish();
  const lines = [];
  for (let n = 0; n < 960; n++) {
    const fen = startFen(n);
    lines.push(`${fen} ;D3 ${await sfPerft(sf, fen, 3)} ;D4 ${await sfPerft(sf, fen, 4)}`);
  }
  for (const fen of await playPositions(sf, 64)) {
    lines.push(`${fen} ;D4 ${await sfPerft(sf, fen, 4)} ;D5 ${await sfPerft(sf, fen, 5)}`);
  }
  fs.writeFileSync(file, lines.join('\n') + '\n');
  sf.quit();
}

async function tarvikPerft(tv, fen, depth) {
  tv.send(`position fen ${fen}`);
  tv.send(`perft ${depth}`);
  const lines = await tv.until(/^ Knps:/);
  const nodes = lines.find((l) => l.startsWith(' Nodes: '));
  return nodes ? Number(nodes.slice(8)) : -1;
}

async function check(program, all) {
  const sf = await stockfish();
  const tv = new Engine(program);
  tv.send('uci');
  await tv.until(/^uciok/);
  tv.send('setoption name UCI_Chess960 value true');
  const table = fs.readFileSync(TABLE, 'utf8').trim().split('\n').map((l) => l.split(' ;')[0]);
  const starts = table.slice(0, 960), played = table.slice(960);
  const jobs = [];
  starts.forEach((fen, i) => { if (all || i % 37 === 0 || i === 518) jobs.push([fen, 4]); });
  played.forEach((fen, i) => { if (all || i % 4 === 0) jobs.push([fen, all ? 5 : 4]); });
  let agree = 0;
  const differ = [];
  for (const [fen, depth] of jobs) {
    const [want, got] = [await sfPerft(sf, fen, depth), await tarvikPerft(tv, fen, depth)];
    if (want === got) agree++; else differ.push(`${fen} depth ${depth}: Stockfish ${want}, Tarvik ${got}`);
  }
  sf.quit();
  tv.quit();
  console.log(`${agree} of ${jobs.length} positions agree with Stockfish`);
  for (const d of differ) console.log(d);
  return differ.length === 0;
}

async function main() {
  if (!fs.existsSync(STOCKFISH)) {
    console.log(`no ${STOCKFISH}: skipped`);
    process.exit(77);
  }
  const [mode, arg, extra] = process.argv.slice(2);
  if (mode === 'table') {
    await writeTable(arg);
  } else if (mode === 'check') {
    process.exit((await check(arg, extra === 'all')) ? 0 : 1);
  } else {
    console.error('usage: chess960_perft.js table FILE | check PROGRAM [all]');
    process.exit(2);
  }
}

main();

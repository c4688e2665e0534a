#!/usr/bin/env node
// Turns the games of PGN files into a book.txt (coordinate moves, the first PLIES of each game), so that a soak can
// run Tarvik through its book: node pgn_to_book.js PLIES games.pgn... > book.txt
'use strict';

const fs = require('fs');
const { Chess } = require('chess.js');

const [plies, ...files] = process.argv.slice(2);
for (const f of files) {
  for (const g of fs.readFileSync(f, 'utf8').split(/\n\n(?=\[Event)/)) {
    const c = new Chess();
    try { c.loadPgn(g); } catch (e) { continue; }
    process.stdout.write(c.history({ verbose: true }).slice(0, Number(plies)).map((m) => m.lan).join(' ') + '\n');
  }
}

// Chess960 start positions by number, shared by the match harness and the perft comparison.
'use strict';

// The start position with number n (0 to 959; 518 is the standard one), as its first rank.
function startRank(n) {
  const rank = Array(8).fill(null);
  const empties = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
  rank[2 * (n % 4) + 1] = 'B';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'B';
  n = Math.floor(n / 4);
  rank[empties()[n % 6]] = 'Q';
  n = Math.floor(n / 6);
  const KNIGHTS = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]];
  const e = empties();
  for (const k of KNIGHTS[n]) rank[e[k]] = 'N';
  const [r1, k, r2] = empties();
  rank[r1] = rank[r2] = 'R';
  rank[k] = 'K';
  return rank.join('');
}

module.exports = { startRank };

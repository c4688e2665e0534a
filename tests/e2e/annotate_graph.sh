#!/bin/sh
# The picture of an annotated game as a browser shows it: headless Chromium draws the SVG, and the
# curve's colour must lie where the game's [%eval] comments put it. Skips (77) without Chromium.
# Usage: annotate_graph.sh PROGRAM
program=$1
browser=$(command -v chromium || command -v chromium-browser) || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat > game.pgn <<'EOF'
[White "Legall"]
[Black "Saint Brie"]
[Result "1-0"]

1. e4 e5 2. Nf3 d6 3. Bc4 Bg4 4. Nc3 g6 5. Nxe5 Bxd1 6. Bxf7+ Ke7 7. Nd5# 1-0
EOF
echo "annotate game.pgn out.pgn depth 6" | "$program" > said.txt || { cat said.txt; exit 1; }
[ -s out-1.svg ] || { echo "no picture"; cat said.txt; exit 1; }
HOME=$work timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=800,300 \
  --screenshot="$work/shot.png" "file://$work/out-1.svg" > browser.txt 2>&1
[ -s shot.png ] || { echo "no screenshot"; cat browser.txt; exit 1; }
exec python3 - out.pgn shot.png <<'EOF'
import re, struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, chunks = 8, {}
    idat = b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    assert depth == 8 and colour in (2, 6), 'an 8-bit RGB or RGBA picture'
    step = 3 if colour == 2 else 4
    raw, rows, previous = zlib.decompress(idat), [], bytearray(width * step)
    stride = width * step
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows

pgn, shot = sys.argv[1], sys.argv[2]
rows = pixels(shot)
colours = {p for row in rows for p in row}
if len(colours) < 10:
    sys.exit('the picture is blank: %d colours' % len(colours))
evals = re.findall(r'\[%eval ([^\]]+)\]', open(pgn).read())
scores = [5.0 if e.startswith('#') and not e.startswith('#-') else -5.0 if e.startswith('#') else
          max(-5.0, min(5.0, float(e))) for e in evals] + [5.0]  # the last move mates
# The plot: x from 40 to 790 over the moves, y 34 (White 5 pawns up) to 274.
# The curve's colour, or that of a mark drawn on it at a move judged bad.
drawn = [(0x1f, 0x5f, 0xa8), (0xe6, 0xb4, 0x22), (0xe0, 0x7b, 0x00), (0xd0, 0x02, 0x1b)]
def near(colour): return any(all(abs(a - b) < 60 for a, b in zip(colour, c)) for c in drawn)
for i, pawns in enumerate(scores):
    x = round(40 + i * 750 / (len(scores) - 1))
    y = 154 - pawns * 24
    column = [row[min(max(x, 41), 789)] for row in rows]
    hits = [r for r in range(len(column)) if near(column[r])]
    if not any(abs(r - y) <= 6 for r in hits):
        sys.exit('move %d (%+.2f): no curve near y %.0f at x %d; curve pixels at %s' % (i + 1, pawns, y, x, hits[:10]))
print('%d colours; the curve passes through all %d evaluations' % (len(colours), len(scores)))
EOF

/*
 * Builds an SVG picture as one string and returns it; writing it out is left to the caller.
 * Elements are appended from back to front, because SVG paints later ones over earlier ones:
 * background, shaded half, grid, move numbers, filled area, curve, marks, frame. ScoreY turns a
 * score into a height and the lambda x turns a point's index into a horizontal position, so the
 * area, the curve and the marks line up.
 */
#include "shell/evalgraph.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int WIDTH = 800, HEIGHT = 300;
constexpr int LEFT = 40, RIGHT = 10, TOP = 34, BOTTOM = 26;
constexpr int PLOT_WIDTH = WIDTH - LEFT - RIGHT, PLOT_HEIGHT = HEIGHT - TOP - BOTTOM;
// Indexed by MoveClass, so the order must follow that enum. The empty entry stands for MOVE_GOOD,
// which the drawing loop skips.
const char* const MARK_COLOURS[] = {"", "#e6b422", "#e07b00", "#d0021b"};  // inaccuracy, mistake, blunder

// Control characters other than tab are dropped, line breaks included. The cast to unsigned char
// keeps bytes from 0x80 up, so UTF-8 titles pass through.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if ((unsigned char)c >= 0x20 || c == '\t') {
      out += c;
    }
  }
  return out;
}

// Appends printf-style text to the picture.
__attribute__((format(printf, 2, 3))) void Add(std::string& svg, const char* format, ...) {
  // Longer output is cut at 511 characters, so text of unbounded length, such as the title and the
  // list of points, is appended to the string directly.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  svg += text;
}

// The y of a score: the middle is equal, the top White's mate.
double ScoreY(int whiteScore) {
  // The plot is 240 high with its middle at 154, so a pawn is 24: a score of 100 lies at 130, and
  // a mate for White at 34, the top edge.
  double pawns = IsMateScore(whiteScore) ? (whiteScore > 0 ? GRAPH_PAWNS : -GRAPH_PAWNS) : whiteScore / 100.0;
  pawns = std::clamp(pawns, double(-GRAPH_PAWNS), double(GRAPH_PAWNS));
  return TOP + PLOT_HEIGHT / 2.0 - pawns * (PLOT_HEIGHT / 2.0) / GRAPH_PAWNS;
}

}  // namespace

std::string EvaluationGraph(const std::vector<GraphPoint>& points, int firstPly, const std::string& title) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Add(svg,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
      "font-family=\"sans-serif\" font-size=\"12\">\n",
      WIDTH, HEIGHT, WIDTH, HEIGHT);
  std::string name = Escaped(title);
  svg += "<title>" + name + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  Add(svg, "<text x=\"%d\" y=\"20\" text-anchor=\"middle\" font-size=\"15\">", WIDTH / 2);
  svg += name + "</text>\n";
  // Black's half of the plot is shaded, so that the curve's area above the middle is White's.
  double middle = ScoreY(0);
  Add(svg, "<rect x=\"%d\" y=\"%.1f\" width=\"%d\" height=\"%.1f\" fill=\"#e8e8e8\"/>\n", LEFT, middle, PLOT_WIDTH,
      TOP + PLOT_HEIGHT - middle);
  for (int pawns = -GRAPH_PAWNS; pawns <= GRAPH_PAWNS; pawns++) {
    double y = ScoreY(pawns * 100);
    Add(svg, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"%s\"/>\n", LEFT, y, LEFT + PLOT_WIDTH, y,
        pawns == 0 ? "#888888" : "#dddddd");
    if (pawns % 2 == 0 && pawns != GRAPH_PAWNS && pawns != -GRAPH_PAWNS)
      Add(svg, "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%s%d</text>\n", LEFT - 4, y + 4, pawns > 0 ? "+" : "",
          pawns);
  }
  size_t n = points.size();
  // A single point has no interval to divide by; it is drawn in the middle of the plot.
  double step = n > 1 ? double(PLOT_WIDTH) / double(n - 1) : 0;
  auto x = [&](size_t i) { return LEFT + (n > 1 ? double(i) * step : PLOT_WIDTH / 2.0); };
  // Move numbers below the plot, at most about fifteen of them.
  int moves = int(n + 1) / 2;
  // Rounds up: 80 points give 40 moves and (40 + 14) / 15 = 3, so every third number is written.
  int every = std::max(1, (moves + 14) / 15);
  for (size_t i = 0; i < n; i++) {
    int ply = firstPly + int(i);
    if (ply % 2 != 0) continue;  // at White's moves
    int number = ply / 2 + 1;
    if (number % every != 0 && i != 0) continue;
    Add(svg, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n", x(i), HEIGHT - 8, number);
  }
  if (n > 0) {
    std::string path;
    for (size_t i = 0; i < n; i++) Add(path, "%s%.1f,%.1f", i == 0 ? "" : " ", x(i), ScoreY(points[i].whiteScore));
    // The outline starts and ends on the middle line, so the fill lies between the curve and
    // equality on both sides.
    Add(svg, "<polygon points=\"%.1f,%.1f ", x(0), middle);
    svg += path;
    Add(svg, " %.1f,%.1f\" fill=\"#4a90d9\" fill-opacity=\"0.25\"/>\n", x(n - 1), middle);
    svg += "<polyline points=\"" + path + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"2\"/>\n";
    for (size_t i = 0; i < n; i++) {
      if (points[i].mark == MOVE_GOOD) continue;
      Add(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"%s\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n", x(i),
          ScoreY(points[i].whiteScore), MARK_COLOURS[points[i].mark]);
    }
  }
  Add(svg, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"#888888\"/>\n", LEFT, TOP,
      PLOT_WIDTH, PLOT_HEIGHT);
  svg += "</svg>\n";
  return svg;
}

#include "shell/evalgraph.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int WIDTH = 800, HEIGHT = 300;
constexpr int LEFT = 40, RIGHT = 10, TOP = 34, BOTTOM = 26;
constexpr int PLOT_WIDTH = WIDTH - LEFT - RIGHT, PLOT_HEIGHT = HEIGHT - TOP - BOTTOM;
const char* const MARK_COLOURS[] = {"", "#e6b422", "#e07b00", "#d0021b"};  // inaccuracy, mistake, blunder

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

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The y of a score: the middle is equal, the top White's mate.
double ScoreY(int whiteScore) {
  double pawns = IsMateScore(whiteScore) ? (whiteScore > 0 ? GRAPH_PAWNS : -GRAPH_PAWNS) : whiteScore / 100.0;
  pawns = std::clamp(pawns, double(-GRAPH_PAWNS), double(GRAPH_PAWNS));
  return TOP + PLOT_HEIGHT / 2.0 - pawns * (PLOT_HEIGHT / 2.0) / GRAPH_PAWNS;
}

}  // namespace

std::string EvaluationGraph(const std::vector<GraphPoint>& points, int firstPly, const std::string& title) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(WIDTH) + "\" height=\"" +
         std::to_string(HEIGHT) + "\" viewBox=\"0 0 " + std::to_string(WIDTH) + " " + std::to_string(HEIGHT) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + Escaped(title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + std::to_string(WIDTH / 2) + "\" y=\"20\" text-anchor=\"middle\" font-size=\"15\">" +
         Escaped(title) + "</text>\n";
  // Black's half of the plot is shaded, so that the curve's area above the middle is White's.
  double middle = ScoreY(0);
  svg += "<rect x=\"" + std::to_string(LEFT) + "\" y=\"" + Number(middle) + "\" width=\"" + std::to_string(PLOT_WIDTH) +
         "\" height=\"" + Number(TOP + PLOT_HEIGHT - middle) + "\" fill=\"#e8e8e8\"/>\n";
  for (int pawns = -GRAPH_PAWNS; pawns <= GRAPH_PAWNS; pawns++) {
    double y = ScoreY(pawns * 100);
    const char* stroke = pawns == 0 ? "#888888" : "#dddddd";
    svg += "<line x1=\"" + std::to_string(LEFT) + "\" y1=\"" + Number(y) + "\" x2=\"" +
           std::to_string(LEFT + PLOT_WIDTH) + "\" y2=\"" + Number(y) + "\" stroke=\"" + stroke + "\"/>\n";
    if (pawns % GRAPH_PAWNS == 0 || pawns % 2 == 0)
      svg += "<text x=\"" + std::to_string(LEFT - 4) + "\" y=\"" + Number(y + 4) + "\" text-anchor=\"end\">" +
             (pawns > 0 ? "+" : "") + std::to_string(pawns) + "</text>\n";
  }
  size_t n = points.size();
  double step = n > 1 ? double(PLOT_WIDTH) / double(n - 1) : 0;
  auto x = [&](size_t i) { return LEFT + (n > 1 ? double(i) * step : PLOT_WIDTH / 2.0); };
  // Move numbers below the plot, at most about fifteen of them.
  int moves = int(n + 1) / 2;
  int every = std::max(1, (moves + 14) / 15);
  for (size_t i = 0; i < n; i++) {
    int ply = firstPly + int(i);
    if (ply % 2 != 0) continue;  // at White's moves
    int number = ply / 2 + 1;
    if (number % every != 0 && i != 0) continue;
    svg += "<text x=\"" + Number(x(i)) + "\" y=\"" + std::to_string(HEIGHT - 8) + "\" text-anchor=\"middle\">" +
           std::to_string(number) + "</text>\n";
  }
  if (n > 0) {
    std::string path;
    for (size_t i = 0; i < n; i++)
      path += (i == 0 ? "" : " ") + Number(x(i)) + "," + Number(ScoreY(points[i].whiteScore));
    svg += "<polygon points=\"" + Number(x(0)) + "," + Number(middle) + " " + path + " " + Number(x(n - 1)) + "," +
           Number(middle) + "\" fill=\"#4a90d9\" fill-opacity=\"0.25\"/>\n";
    svg += "<polyline points=\"" + path + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"2\"/>\n";
    for (size_t i = 0; i < n; i++) {
      if (points[i].mark == MOVE_GOOD) continue;
      svg += "<circle cx=\"" + Number(x(i)) + "\" cy=\"" + Number(ScoreY(points[i].whiteScore)) + "\" r=\"5\" fill=\"" +
             MARK_COLOURS[points[i].mark] + "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
    }
  }
  svg += "<rect x=\"" + std::to_string(LEFT) + "\" y=\"" + std::to_string(TOP) + "\" width=\"" +
         std::to_string(PLOT_WIDTH) + "\" height=\"" + std::to_string(PLOT_HEIGHT) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  svg += "</svg>\n";
  return svg;
}

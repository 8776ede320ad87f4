// Reading and writing puzzle level files; a damaged file is refused with the line that is wrong.
#include "puzzle/PuzzleLevel.h"

#include <fstream>
#include <sstream>

namespace {
// Limit for columns and for rows alike, so a board has at most 64 cells.
constexpr int kMaxSide = 8;

// Splits on any whitespace: runs of spaces count as one gap, a carriage return at the line's end
// disappears, and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool parseCell(const std::string& s, Cell& c) {
  size_t comma = s.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 >= s.size()) return false;
  try {
    size_t a = 0, b = 0;
    int col = std::stoi(s.substr(0, comma), &a);
    int row = std::stoi(s.substr(comma + 1), &b);
    // stoi stops quietly at the first character that is no digit, so the consumed lengths must
    // cover both halves: "3,1" passes and "3x,1" does not. Negative numbers pass here and are
    // refused by parse()'s board check. The cell is written just on success.
    if (a != comma || b != s.size() - comma - 1) return false;
    c = {col, row};
    return true;
  } catch (...) {
    return false;
  }
}

int bitCount(uint8_t v) {
  int n = 0;
  // Each step clears the lowest set bit, so the loop runs once per bit: 6 becomes 4, then 0, which
  // counts 2.
  for (; v; v &= uint8_t(v - 1)) ++n;
  return n;
}
}  // namespace

bool PuzzleLevel::allowsTurns() const {
  for (auto& t : board.cells())
    if (t.rotatable) return true;
  return false;
}

// Writes kind, sides and flags in the form parseTile() reads back: a fixed curve joining south and
// west with a star becomes "LSWf*".
std::string PuzzleLevel::tileToken(const PuzzleTile& t) {
  std::string s;
  switch (t.kind) {
    case TileKind::Empty:
      return ".";
    case TileKind::Start:
      s = "S";
      break;
    case TileKind::Goal:
      s = "G";
      break;
    case TileKind::Straight:
      s = "I";
      break;
    case TileKind::Curve:
      s = "L";
      break;
    case TileKind::Solid:
      s = "X";
      break;
  }
  s += sideLetters(t.sides);
  if (t.fixed) s += 'f';
  if (t.rotatable) s += 'r';
  if (t.star) s += '*';
  return s;
}

// The result is reset first, so after a refusal it may hold a partly read tile. Sides and flags
// may come in any order.
bool PuzzleLevel::parseTile(const std::string& token, PuzzleTile& out) {
  out = PuzzleTile{};
  if (token == ".") return true;
  if (token.empty()) return false;
  switch (token[0]) {
    case 'S':
      out.kind = TileKind::Start;
      break;
    case 'G':
      out.kind = TileKind::Goal;
      break;
    case 'I':
      out.kind = TileKind::Straight;
      break;
    case 'L':
      out.kind = TileKind::Curve;
      break;
    case 'X':
      out.kind = TileKind::Solid;
      break;
    default:
      return false;
  }
  // The first letter is the kind, and from here on S means the south side: "SSf" is a fixed start
  // tile whose track ends south.
  for (size_t i = 1; i < token.size(); ++i) {
    uint8_t bit = 0;
    switch (token[i]) {
      case 'N':
        bit = SideN;
        break;
      case 'E':
        bit = SideE;
        break;
      case 'S':
        bit = SideS;
        break;
      case 'W':
        bit = SideW;
        break;
      case 'f':
        out.fixed = true;
        continue;
      case 'r':
        out.rotatable = true;
        continue;
      case '*':
        out.star = true;
        continue;
      default:
        return false;
    }
    // A side named twice is refused; without this test "INNS" would pass as "INS".
    if (out.sides & bit) return false;
    out.sides |= bit;
  }
  // The kind must fit its sides. The opposite pairs are 5 (N and S) and 10 (E and W): a straight
  // needs one of them, and a curve needs two sides that are neither. "LSW" gives 12 and passes;
  // "LNS" gives 5 and fails.
  switch (out.kind) {
    case TileKind::Start:
    case TileKind::Goal:
      return bitCount(out.sides) == 1;
    case TileKind::Straight:
      return out.sides == (SideN | SideS) || out.sides == (SideE | SideW);
    case TileKind::Curve:
      return bitCount(out.sides) == 2 && out.sides != (SideN | SideS) && out.sides != (SideE | SideW);
    case TileKind::Solid:
      return out.sides == 0;
    default:
      return false;
  }
}

// Reads keyed lines in any order, except that 'size' must precede 'tiles', then checks the level
// as a whole. The result is cleared first and filled as lines are read, so after a failure it may
// be half filled and should not be used. Faults found after the loop carry the number of the last
// line read.
bool PuzzleLevel::parse(const std::string& text, PuzzleLevel& out, std::string& error) {
  out = PuzzleLevel{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int cols = 0, rows = 0;
  bool haveTiles = false;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    auto w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& key = w[0];
    if (key == "level") {
      if (w.size() != 2) return fail("'level' takes one name");
      out.name = w[1];
    } else if (key == "size") {
      if (w.size() != 3) return fail("'size' takes columns and rows");
      try {
        cols = std::stoi(w[1]);
        rows = std::stoi(w[2]);
      } catch (...) {
        return fail("'size' takes two whole numbers");
      }
      // The sides are checked before their product, which could not be formed for huge sides.
      if (cols < 1 || rows < 1 || cols > kMaxSide || rows > kMaxSide || cols * rows < 2)
        return fail("the board must have 1 to " + std::to_string(kMaxSide) + " columns and rows, two cells at least");
      out.board = PuzzleBoard(cols, rows);
    } else if (key == "tiles") {
      // An accepted size has at least one column, so 0 means that no size has been read yet.
      if (cols == 0) return fail("'size' must come before 'tiles'");
      for (int r = 0; r < rows; ++r) {
        // Rows are taken straight from the stream, so a blank or '#' line among them counts as a
        // row and is refused. Counting the line here makes a message name the faulty row itself.
        if (!std::getline(in, line)) return fail("the board ends after " + std::to_string(r) + " rows");
        ++lineNo;
        auto t = words(line);
        if (int(t.size()) != cols) return fail("a row needs " + std::to_string(cols) + " cells");
        for (int c = 0; c < cols; ++c)
          if (!parseTile(t[size_t(c)], out.board.at({c, r}))) return fail("unknown tile '" + t[size_t(c)] + "'");
      }
      haveTiles = true;
    } else if (key == "moves") {
      if (w.size() != 2) return fail("'moves' takes one number");
      try {
        out.minMoves = std::stoi(w[1]);
      } catch (...) {
        return fail("'moves' takes one number");
      }
      if (out.minMoves < 0) return fail("'moves' takes a number of 0 or more");
    } else if (key == "solution") {
      for (size_t i = 1; i < w.size(); ++i) {
        auto m = PuzzleMove::parse(w[i]);
        if (!m) return fail("bad move '" + w[i] + "'");
        // Moves are appended, so a long solution may be spread over several 'solution' lines;
        // hints work the same way.
        out.solution.push_back(*m);
      }
    } else if (key == "hint") {
      for (size_t i = 1; i < w.size(); ++i) {
        Cell c;
        if (!parseCell(w[i], c)) return fail("bad hint cell '" + w[i] + "'");
        out.hint.push_back(c);
      }
    } else {
      return fail("unknown key '" + key + "'");
    }
  }
  if (!haveTiles) return fail("the level has no tiles");
  int starts = 0, goals = 0;
  for (auto& t : out.board.cells()) {
    starts += t.kind == TileKind::Start;
    goals += t.kind == TileKind::Goal;
  }
  if (starts != 1 || goals != 1) return fail("a level needs exactly one start and one goal tile");
  // Cells are checked against the board that the whole file describes, whatever the line order.
  for (auto& m : out.solution) {
    // A turn has no target cell, so just its own cell is checked. This tests the bounds of the
    // moves, not whether they can be played one after another.
    bool slide = m.kind != MoveKind::Turn;
    if (!out.board.inside(m.cell) || (slide && !out.board.inside(moveTarget(m))))
      return fail("the solution move '" + m.text() + "' leaves the board");
  }
  for (auto& c : out.hint)
    if (!out.board.inside(c)) return fail("the hint cell " + std::to_string(c.col) + "," + std::to_string(c.row) + " lies off the board");
  // Identities are not stored in the file; they come from the opening cells, so this waits until
  // the tiles are in place.
  out.board.numberTiles();
  return true;
}

bool PuzzleLevel::load(const std::string& file, PuzzleLevel& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!parse(ss.str(), out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

std::string PuzzleLevel::write() const {
  std::ostringstream o;
  // A nameless level gets no 'level' line, since parse() refuses one without a name.
  if (!name.empty()) o << "level " << name << "\n";
  o << "size " << board.cols() << " " << board.rows() << "\n";
  o << "tiles\n";
  for (int r = 0; r < board.rows(); ++r) {
    for (int c = 0; c < board.cols(); ++c) {
      std::string t = tileToken(board.at({c, r}));
      o << t;
      // Pads tokens to six characters so that columns line up: "IEW" gets three spaces. A longer
      // token still gets one, or it would run into its neighbour.
      if (c + 1 < board.cols()) o << std::string(t.size() < 6 ? 6 - t.size() : 1, ' ');
    }
    o << "\n";
  }
  if (minMoves >= 0) o << "moves " << minMoves << "\n";
  if (!solution.empty()) {
    o << "solution";
    for (auto& m : solution) o << " " << m.text();
    o << "\n";
  }
  if (!hint.empty()) {
    o << "hint";
    for (auto& c : hint) o << " " << c.col << "," << c.row;
    o << "\n";
  }
  return o.str();
}

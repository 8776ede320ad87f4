// Puzzle rules: touching connection points, slides into free neighbour cells, quarter turns and
// the walk from the start tile.
#include "puzzle/PuzzleBoard.h"

#include <cstdlib>

// Models the puzzle apart from the scene: a grid of tiles, the moves that change it and the walk
// that tells whether start and goal are joined. Sides are single bits in the order N, E, S, W, so
// a clockwise turn shifts them by one and W wraps round to N. Rows grow downwards, so going up or
// north lowers the row. Moves are judged by canApply before apply changes anything, and the walk
// follows points that touch across a shared edge.
uint8_t turnClockwise(uint8_t sides) { return uint8_t(((sides << 1) | (sides >> 3)) & 15); }

// Works on a set of sides too: N and E become S and W.
uint8_t oppositeSide(uint8_t side) { return turnClockwise(turnClockwise(side)); }

std::string sideLetters(uint8_t sides) {
  std::string s;
  if (sides & SideN) s += 'N';
  if (sides & SideE) s += 'E';
  if (sides & SideS) s += 'S';
  if (sides & SideW) s += 'W';
  return s;
}

// Points are numbered in the order N, E, S, W: a tile open to S and E has E as point 1 and S as
// point 2. Zero means there is no such point.
uint8_t PuzzleTile::point(int n) const {
  if (!hasPoints()) return 0;
  int seen = 0;
  for (uint8_t s = SideN; s <= SideW; s = uint8_t(s << 1))
    if (sides & s) {
      if (++seen == n) return s;
    }
  return 0;
}

// Counts clockwise turns from a base pose: N for start and goal, N and S for a straight, N and E
// for a curve. A curve open to S and W is therefore 2 turns on. Sides that fit no pose give 0.
int PuzzleTile::quarterTurns() const {
  switch (kind) {
    case TileKind::Start:
    case TileKind::Goal:
      for (int k = 0; k < 4; ++k)
        if (sides == (SideN << k)) return k;
      return 0;
    case TileKind::Straight:
      return sides == (SideE | SideW) ? 1 : 0;
    case TileKind::Curve: {
      uint8_t s = SideN | SideE;
      for (int k = 0; k < 4; ++k, s = turnClockwise(s))
        if (sides == s) return k;
      return 0;
    }
    default:
      return 0;
  }
}

uint8_t PuzzleTile::code() const {
  if (empty()) return 0;
  // The turns sit above three bits left for the kind, followed by the two flags: 2 turns on a
  // fixed tile add 16 + 32 = 48. Star and id are left out, so tiles that differ only in those
  // share a code.
  return uint8_t(int(kind) | (quarterTurns() << 3) | (fixed ? 32 : 0) | (rotatable ? 64 : 0));
}

std::string PuzzleMove::text() const {
  // Indexed by the value of MoveKind, so the letters must keep the enum's order.
  static const char letters[] = {'?', 'R', 'L', 'U', 'D', 'T'};
  return std::string(1, letters[int(kind)]) + std::to_string(cell.col) + "," + std::to_string(cell.row);
}

std::optional<PuzzleMove> PuzzleMove::parse(const std::string& s) {
  if (s.size() < 4) return std::nullopt;
  PuzzleMove m;
  switch (s[0]) {
    case 'R':
      m.kind = MoveKind::Right;
      break;
    case 'L':
      m.kind = MoveKind::Left;
      break;
    case 'U':
      m.kind = MoveKind::Up;
      break;
    case 'D':
      m.kind = MoveKind::Down;
      break;
    case 'T':
      m.kind = MoveKind::Turn;
      break;
    default:
      return std::nullopt;
  }
  size_t comma = s.find(',');
  if (comma == std::string::npos || comma < 2 || comma + 1 >= s.size()) return std::nullopt;
  char* end = nullptr;
  long c = std::strtol(s.c_str() + 1, &end, 10);
  // The number must end exactly at the comma, which rejects "R2x,3"; the row must likewise run to
  // the end of the string.
  if (end != s.c_str() + comma) return std::nullopt;
  long r = std::strtol(s.c_str() + comma + 1, &end, 10);
  if (*end != 0 || c < 0 || r < 0 || c > 64 || r > 64) return std::nullopt;
  m.cell = {int(c), int(r)};
  return m;
}

// The result may lie off the board; canApply tests it with inside before reading the cell.
Cell moveTarget(const PuzzleMove& m) {
  Cell c = m.cell;
  switch (m.kind) {
    case MoveKind::Right:
      ++c.col;
      break;
    case MoveKind::Left:
      --c.col;
      break;
    case MoveKind::Up:
      --c.row;
      break;
    case MoveKind::Down:
      ++c.row;
      break;
    case MoveKind::Turn:
      break;
  }
  return c;
}

PuzzleBoard::PuzzleBoard(int cols, int rows) : cols_(cols), rows_(rows), cells_(size_t(cols * rows)) {}

std::optional<Cell> PuzzleBoard::find(TileKind kind) const {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (at({c, r}).kind == kind) return Cell{c, r};
  return std::nullopt;
}

std::optional<Cell> PuzzleBoard::findId(int id) const {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (!at({c, r}).empty() && at({c, r}).id == id) return Cell{c, r};
  return std::nullopt;
}

void PuzzleBoard::numberTiles() {
  // Since apply moves the whole tile, id included, findId can still find a tile after it has slid
  // away from the cell that gave it its number.
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i].id = cells_[i].empty() ? -1 : int(i);
}

std::optional<Cell> PuzzleBoard::neighbour(Cell c, uint8_t side) const {
  Cell n = c;
  if (side == SideN)
    --n.row;
  else if (side == SideE)
    ++n.col;
  else if (side == SideS)
    ++n.row;
  else if (side == SideW)
    --n.col;
  else
    return std::nullopt;
  if (!inside(n)) return std::nullopt;
  return n;
}

bool PuzzleBoard::pointTouches(Cell c, uint8_t side) const {
  const PuzzleTile& t = at(c);
  if (!t.hasPoints() || !(t.sides & side)) return false;
  auto n = neighbour(c, side);
  if (!n) return false;
  const PuzzleTile& o = at(*n);
  // Both tiles need a point on the shared edge: an E point touches only if the tile to the right
  // has a W point.
  return o.hasPoints() && (o.sides & oppositeSide(side));
}

bool PuzzleBoard::isConnected(Cell c) const {
  const PuzzleTile& t = at(c);
  if (!t.hasPoints()) return false;
  if (!pointTouches(c, t.point(1))) return false;
  uint8_t p2 = t.point(2);
  // A tile with one point, such as the goal, is connected by that point alone; one with two needs
  // both.
  return p2 == 0 || pointTouches(c, p2);
}

bool PuzzleBoard::canApply(const PuzzleMove& m) const {
  if (!inside(m.cell)) return false;
  const PuzzleTile& t = at(m.cell);
  if (t.empty()) return false;
  // Tested before the fixed flag, so a fixed tile can still turn if it is rotatable.
  if (m.kind == MoveKind::Turn) return t.rotatable;
  if (t.fixed) return false;
  Cell to = moveTarget(m);
  return inside(to) && at(to).empty();
}

bool PuzzleBoard::apply(const PuzzleMove& m) {
  if (!canApply(m)) return false;
  PuzzleTile& t = at(m.cell);
  if (m.kind == MoveKind::Turn) {
    t.sides = turnClockwise(t.sides);
    return true;
  }
  // The copy must come before the clearing, because t refers to the cell that is cleared next.
  at(moveTarget(m)) = t;
  at(m.cell) = PuzzleTile{};
  return true;
}

std::vector<PuzzleMove> PuzzleBoard::legalMoves(bool allowTurns) const {
  std::vector<PuzzleMove> out;
  static const MoveKind slides[] = {MoveKind::Right, MoveKind::Left, MoveKind::Up, MoveKind::Down};
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      const PuzzleTile& t = at({c, r});
      if (t.empty()) continue;
      for (MoveKind k : slides) {
        PuzzleMove m{k, {c, r}};
        if (canApply(m)) out.push_back(m);
      }
      if (allowTurns && t.rotatable) out.push_back({MoveKind::Turn, {c, r}});
    }
  return out;
}

PuzzlePath PuzzleBoard::walk() const {
  PuzzlePath p;
  auto start = find(TileKind::Start);
  if (!start) return p;
  p.cells.push_back(*start);
  const PuzzleTile& s = at(*start);
  if (!pointTouches(*start, s.point(1))) return p;
  Cell prev = *start;
  // neighbour has a value here, because pointTouches has just found a tile on that side.
  Cell cur = *neighbour(*start, s.point(1));
  // A chain cannot revisit a tile; the bound only guards against malformed boards.
  for (size_t steps = 0; steps <= cells_.size(); ++steps) {
    // A tile that fails here is not added, so a broken path ends at the last tile that was fully
    // joined, or at the start.
    if (!isConnected(cur)) return p;
    const PuzzleTile& t = at(cur);
    std::optional<Cell> via1 = neighbour(cur, t.point(1));
    std::optional<Cell> via2;
    if (t.kind != TileKind::Start && t.kind != TileKind::Goal) via2 = neighbour(cur, t.point(2));
    std::optional<Cell> next;
    // The way on is the neighbour that was not just left. Coming from (0,0) into (1,0) with points
    // S and W, point 1 leads to (1,1) and point 2 back, so (1,1) is next. The goal's one point
    // leads back, which leaves next empty and ends the walk.
    if (via1 && !(*via1 == prev)) next = via1;
    if (via2 && !(*via2 == prev)) next = via2;
    p.cells.push_back(cur);
    if (!next) {
      p.complete = t.kind == TileKind::Goal;
      return p;
    }
    prev = cur;
    cur = *next;
  }
  return p;
}

int PuzzleBoard::starsOn(const PuzzlePath& p) const {
  int n = 0;
  // An incomplete path is counted as well; completeness is for the caller to check.
  for (const Cell& c : p.cells)
    if (at(c).star) ++n;
  return n;
}

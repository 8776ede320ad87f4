// The solver: board states as one byte a cell, kept in one flat array with an open-addressing
// index, so that a few hundred thousand states take a few megabytes and no allocation each.
#include "puzzle/PuzzleSolver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// Finds the fewest moves by breadth-first search over boards packed into bytes. solve puts the
// starting board into a StateTable, whose insertion order doubles as the search queue, and tests
// each newly added state with Grid::joined. The table's parent links then lead from the joined
// state back to the moves that made it. prove writes a solve result into a level, while check
// solves again and compares that with what the level stores. The table is kept per thread and must
// be reset before each search.
constexpr uint8_t kKindMask = 7, kFixed = 32, kRotatable = 64;

// Bits 3 and 4 of a code hold the quarter turns q. A straight tile only distinguishes q = 0 from
// the rest, and a curve starts as north-east and is turned clockwise q times. Kinds outside the
// switch open no side, so nothing can join them.
uint8_t sidesOf(uint8_t code) {
  auto kind = TileKind(code & kKindMask);
  int q = (code >> 3) & 3;
  switch (kind) {
    case TileKind::Start:
    case TileKind::Goal:
      return uint8_t(SideN << q);
    case TileKind::Straight:
      return q ? uint8_t(SideE | SideW) : uint8_t(SideN | SideS);
    case TileKind::Curve: {
      uint8_t s = SideN | SideE;
      for (int i = 0; i < q; ++i) s = turnClockwise(s);
      return s;
    }
    default:
      return 0;
  }
}

// Replaces only bits 3 and 4 (mask 24) and keeps kind and flags. A straight tile alternates
// between 0 and 1, because a half turn gives the same sides and would otherwise count as a new
// state; a curve goes 3 to 0.
uint8_t turned(uint8_t code) {
  auto kind = TileKind(code & kKindMask);
  int q = (code >> 3) & 3;
  q = kind == TileKind::Straight ? (q + 1) % 2 : (q + 1) % 4;
  return uint8_t((code & ~uint8_t(24)) | (q << 3));
}

bool hasPoints(uint8_t code) {
  auto k = TileKind(code & kKindMask);
  return code != 0 && k != TileKind::Solid;
}

class Grid {
 public:
  Grid(int cols, int rows) : cols_(cols), rows_(rows) {}
  // Works on column and row, not on the index alone, so a step cannot wrap to the next row: with 4
  // columns, east of cell 7 is column 4 and gives -1, not cell 8.
  int neighbour(int i, uint8_t side) const {
    int c = i % cols_, r = i / cols_;
    if (side == SideN)
      --r;
    else if (side == SideE)
      ++c;
    else if (side == SideS)
      ++r;
    else
      --c;
    if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return -1;
    return r * cols_ + c;
  }
  // Follows the same rules as PuzzleBoard::walk on a state of tile codes.
  bool joined(const uint8_t* s, int start) const {
    uint8_t ss = sidesOf(s[start]);
    int prev = start;
    int cur = touching(s, start, ss);
    if (cur < 0) return false;
    // The path cannot visit more cells than the board has, so this bound ends the walk even if it
    // runs in a circle.
    for (int steps = 0; steps <= cols_ * rows_; ++steps) {
      uint8_t sides = sidesOf(s[cur]);
      if (!hasPoints(s[cur])) return false;
      int next = -1;
      for (uint8_t side = SideN; side <= SideW; side = uint8_t(side << 1)) {
        if (!(sides & side)) continue;
        int n = touching(s, cur, side);
        // Each open side has to meet a neighbour that opens back, so a loose end fails the walk at
        // once.
        if (n < 0) return false;
        // Of the two neighbours, the one the walk did not come from is the way on.
        if (n != prev) next = n;
      }
      auto kind = TileKind(s[cur] & kKindMask);
      if (kind == TileKind::Start || kind == TileKind::Goal) return kind == TileKind::Goal;
      if (next < 0) return false;
      prev = cur;
      cur = next;
    }
    return false;
  }

 private:
  // A joint needs both tiles: the neighbour must exist, have points and open the side that faces
  // back to cell i.
  int touching(const uint8_t* s, int i, uint8_t side) const {
    int n = neighbour(i, side);
    if (n < 0 || !hasPoints(s[n]) || !(sidesOf(s[n]) & oppositeSide(side))) return -1;
    return n;
  }
  int cols_, rows_;
};

// Mixes eight bytes at a time, then the rest singly: 25 cells are three words and one byte. memcpy
// makes the read valid at any alignment.
uint64_t hashBytes(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// Slots hold the upper half of a state's hash and its index + 1, so that most probes that miss
// are told apart without touching the state itself.
struct StateTable {
  size_t width = 0;
  std::vector<uint8_t> data;
  std::vector<int32_t> parent;
  std::vector<PuzzleMove> via;
  // Zero marks a free slot, which is why the stored index is shifted by one.
  std::vector<uint64_t> slots;
  // One less than the slot count, which has to stay a power of two for the masking to wrap
  // correctly.
  size_t mask = 0;

  // The buffers are kept from one search to the next: most of a search's cost would otherwise
  // be the first touch of fresh memory.
  void reset(size_t w) {
    width = w;
    data.clear();
    parent.clear();
    via.clear();
    // A table that grew in an earlier search goes back to 65536 slots, so a small search does not
    // pay for clearing a large one.
    if (slots.size() != (1u << 16))
      slots.assign(1u << 16, 0);
    else
      std::fill(slots.begin(), slots.end(), 0);
    mask = slots.size() - 1;
  }
  size_t size() const { return parent.size(); }
  const uint8_t* at(size_t i) const { return data.data() + i * width; }

  // Adds the state unless it is known; returns its index or -1 when it was known.
  int32_t add(const uint8_t* s, int32_t from, PuzzleMove m) {
    // Keeps the slots at most half full, so that a probe always meets a free one. Growing comes
    // first because it changes mask, on which the probe position depends.
    if (size() * 2 >= slots.size()) grow();
    uint64_t h = hashBytes(s, width);
    uint64_t tag = h & 0xFFFFFFFF00000000ull;
    size_t i = size_t(h) & mask;
    while (slots[i]) {
      // The byte comparison decides; two different states with the same hash are both kept.
      if ((slots[i] & 0xFFFFFFFF00000000ull) == tag &&
          std::memcmp(at(size_t(slots[i] & 0xFFFFFFFFull) - 1), s, width) == 0)
        return -1;
      i = (i + 1) & mask;
    }
    auto idx = int32_t(size());
    slots[i] = tag | uint64_t(idx + 1);
    data.insert(data.end(), s, s + width);
    parent.push_back(from);
    via.push_back(m);
    return idx;
  }

  void grow() {
    std::vector<uint64_t> old(slots.size() * 2, 0);
    old.swap(slots);
    mask = slots.size() - 1;
    for (uint64_t e : old) {
      if (!e) continue;
      // A slot holds only the upper half of the hash, so the low bits that choose the position are
      // computed again from the state. The entries are known to differ and need no comparison.
      uint64_t h = hashBytes(at(size_t(e & 0xFFFFFFFFull) - 1), width);
      size_t i = size_t(h) & mask;
      while (slots[i]) i = (i + 1) & mask;
      slots[i] = e;
    }
  }
};
}  // namespace

// Without a start or a goal the result stays unsolved, with moves at -1. States are expanded in
// the order they were added, thus by number of moves, so the first joined state found is a
// shortest solution.
PuzzleSolution PuzzleSolver::solve(const PuzzleBoard& board, bool allowTurns, size_t maxStates) {
  PuzzleSolution out;
  auto startCell = board.find(TileKind::Start);
  if (!startCell || !board.find(TileKind::Goal)) return out;
  const int cols = board.cols(), rows = board.rows();
  const size_t n = size_t(cols * rows);
  const int start = startCell->row * cols + startCell->col;
  // A start tile that may slide is looked up in every state; a fixed one stays where it is.
  const bool startMoves = !board.at(*startCell).fixed;
  auto startOf = [&](const std::vector<uint8_t>& st) {
    if (!startMoves) return start;
    for (size_t i = 0; i < st.size(); ++i)
      if (TileKind(st[i] & kKindMask) == TileKind::Start) return int(i);
    return start;
  };
  Grid grid(cols, rows);
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = board.cells()[i].code();

  thread_local StateTable table;
  table.reset(n);
  table.add(s.data(), -1, {});
  // Follows the parents back to the root, whose parent is -1. Inserting at the front restores
  // playing order: for the chain 9, 3, 0 the move into 3 ends up before the move into 9.
  auto finish = [&](int32_t idx) {
    out.solved = true;
    for (int32_t i = idx; table.parent[size_t(i)] >= 0; i = table.parent[size_t(i)])
      out.steps.insert(out.steps.begin(), table.via[size_t(i)]);
    out.moves = int(out.steps.size());
    out.states = table.size();
    return out;
  };
  if (grid.joined(s.data(), start)) return finish(0);

  static const MoveKind slides[] = {MoveKind::Right, MoveKind::Left, MoveKind::Up, MoveKind::Down};
  // Paired with slides by index; the two arrays must keep the same order.
  static const uint8_t towards[] = {SideE, SideW, SideN, SideS};
  std::vector<uint8_t> next(n);
  for (size_t head = 0; head < table.size(); ++head) {
    // Tested once per expanded state, so the table can pass the limit by that state's successors.
    if (table.size() >= maxStates) {
      out.exhausted = true;
      break;
    }
    // Copied out because add can move the table's data while this state is still being expanded.
    std::memcpy(s.data(), table.at(head), n);
    for (size_t i = 0; i < n; ++i) {
      uint8_t code = s[i];
      if (!code) continue;
      Cell cell{int(i) % cols, int(i) / cols};
      if (!(code & kFixed)) {
        for (int d = 0; d < 4; ++d) {
          int to = grid.neighbour(int(i), towards[d]);
          // A slide goes one cell and only into an empty one.
          if (to < 0 || s[size_t(to)]) continue;
          std::memcpy(next.data(), s.data(), n);
          next[size_t(to)] = code;
          next[i] = 0;
          int32_t idx = table.add(next.data(), int32_t(head), {slides[d], cell});
          // A known state was tested when it was first added, so only new ones are walked.
          if (idx >= 0 && grid.joined(next.data(), startOf(next))) return finish(idx);
        }
      }
      // Independent of the fixed flag: a tile that may not slide can still turn.
      if (allowTurns && (code & kRotatable)) {
        std::memcpy(next.data(), s.data(), n);
        next[i] = turned(code);
        int32_t idx = table.add(next.data(), int32_t(head), {MoveKind::Turn, cell});
        if (idx >= 0 && grid.joined(next.data(), startOf(next))) return finish(idx);
      }
    }
  }
  out.states = table.size();
  return out;
}

namespace {
// Plays a solution on a copy of the board; the copy is left as it ends.
bool replay(PuzzleBoard& b, const std::vector<PuzzleMove>& steps) {
  for (auto& m : steps)
    if (!b.apply(m)) return false;
  return true;
}
}  // namespace

bool PuzzleSolver::prove(PuzzleLevel& level, std::string& why) {
  PuzzleSolution s = solve(level.board, level.allowsTurns());
  if (!s.solved) {
    why = s.exhausted ? "the search gave up" : "no sequence of moves joins start and goal";
    return false;
  }
  // Played on a copy, so that the level keeps its starting position while the hint comes from the
  // final one.
  PuzzleBoard end = level.board;
  replay(end, s.steps);
  level.minMoves = s.moves;
  level.solution = s.steps;
  level.hint = end.walk().cells;
  return true;
}

std::string PuzzleSolver::check(const PuzzleLevel& level) {
  const std::string n = level.name + ": ";
  if (level.board.solved()) return n + "start and goal are already joined";
  PuzzleSolution s = solve(level.board, level.allowsTurns());
  if (!s.solved) return n + "not solvable";
  if (s.moves != level.minMoves)
    return n + "needs " + std::to_string(s.moves) + " moves, the file says " + std::to_string(level.minMoves);
  // The minimum was confirmed just above, so a stored solution of this length that also replays
  // and joins is a shortest one.
  if (int(level.solution.size()) != level.minMoves) return n + "the stored solution is not a shortest one";
  PuzzleBoard end = level.board;
  if (!replay(end, level.solution)) return n + "the stored solution makes an illegal move";
  PuzzlePath path = end.walk();
  if (!path.complete) return n + "the stored solution does not join start and goal";
  int stars = 0;
  for (auto& t : level.board.cells()) stars += t.star;
  if (stars != 3) return n + "a level carries three stars, this one " + std::to_string(stars);
  if (end.starsOn(path) != 3) return n + "not every star lies on the solved path";
  // Equal lengths are settled first, which keeps the indexing below in range.
  if (level.hint.size() != path.cells.size()) return n + "the hint trail is not the solved path";
  for (size_t i = 0; i < path.cells.size(); ++i)
    if (!(level.hint[i] == path.cells[i])) return n + "the hint trail is not the solved path, in order";
  return "";
}

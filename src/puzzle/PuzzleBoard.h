// The tile-sliding puzzle as plain data: a grid of cells holding track tiles, the moves a player
// can make, and the walk from the start tile to the goal. The solver and the game share it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Tile edges as bits; a tile's track ends on the edges whose bits are set.
enum Side : uint8_t { SideN = 1, SideE = 2, SideS = 4, SideW = 8 };

enum class TileKind : uint8_t { Empty, Start, Goal, Straight, Curve, Solid };

// The same numbers as the controller's move states.
enum class MoveKind : uint8_t { Right = 1, Left = 2, Up = 3, Down = 4, Turn = 5 };

// The edge reached by turning `sides` a quarter turn clockwise (N to E, E to S, ...).
uint8_t turnClockwise(uint8_t sides);
uint8_t oppositeSide(uint8_t side);
// "N", "E", "S", "W" for one side, "NE", "ES", "SW", "NW", "NS", "EW" for two (N, E, S, W order).
std::string sideLetters(uint8_t sides);

struct PuzzleTile {
  TileKind kind = TileKind::Empty;
  uint8_t sides = 0;  // connection points: one for start and goal, two for track pieces
  bool fixed = false;
  bool rotatable = false;
  bool star = false;
  int id = -1;  // identity of the tile across moves (its cell index in the opening layout)

  bool empty() const { return kind == TileKind::Empty; }
  bool hasPoints() const { return kind != TileKind::Empty && kind != TileKind::Solid; }
  // Connection point 1 is the first side in N, E, S, W order; point 2 the second.
  uint8_t point(int n) const;
  // A compact code of everything that matters to the moves: equal tiles are interchangeable.
  uint8_t code() const;
  // Quarter turns clockwise from the piece's drawn orientation (start, goal: N; straight: NS;
  // curve: NE).
  int quarterTurns() const;
};

struct Cell {
  int col = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

struct PuzzleMove {
  MoveKind kind = MoveKind::Right;
  Cell cell;  // the tile that moves or turns
  bool operator==(const PuzzleMove&) const = default;
  // "R1,0": direction letter (R, L, U, D, T) and the cell.
  std::string text() const;
  static std::optional<PuzzleMove> parse(const std::string& s);
};

// The result of the walk from the start tile.
struct PuzzlePath {
  std::vector<Cell> cells;  // start first; the goal last when complete
  bool complete = false;
};

class PuzzleBoard {
 public:
  PuzzleBoard() = default;
  PuzzleBoard(int cols, int rows);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  bool inside(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < cols_ && c.row < rows_; }
  const PuzzleTile& at(Cell c) const { return cells_[size_t(c.row * cols_ + c.col)]; }
  PuzzleTile& at(Cell c) { return cells_[size_t(c.row * cols_ + c.col)]; }
  const std::vector<PuzzleTile>& cells() const { return cells_; }
  std::optional<Cell> find(TileKind kind) const;
  std::optional<Cell> findId(int id) const;
  // Gives every tile the identity of its present cell.
  void numberTiles();

  // The neighbour across one side, if inside the board.
  std::optional<Cell> neighbour(Cell c, uint8_t side) const;
  // A point touches when the neighbour across its side has a point on the facing side.
  bool pointTouches(Cell c, uint8_t side) const;
  // All of the tile's points touch (a solid tile never reports connected).
  bool isConnected(Cell c) const;

  bool canApply(const PuzzleMove& m) const;
  // Applies a legal move; returns false and changes nothing otherwise.
  bool apply(const PuzzleMove& m);
  // Every legal move, slides first, in cell order.
  std::vector<PuzzleMove> legalMoves(bool allowTurns) const;

  // The walk from the start tile along touching points, as the ball would follow it.
  PuzzlePath walk() const;
  bool solved() const { return walk().complete; }
  // Stars carried by the tiles of a path.
  int starsOn(const PuzzlePath& p) const;

 private:
  int cols_ = 0, rows_ = 0;
  std::vector<PuzzleTile> cells_;
};

// The cell a slide moves to.
Cell moveTarget(const PuzzleMove& m);

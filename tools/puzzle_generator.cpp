// Makes the puzzle levels: for each level a joined board is laid out around a random track from
// start to goal, scrambled by legal moves, and kept only when the solver proves a minimum of moves
// in the level's difficulty band. Stars go on the path a shortest solution ends on.
//   puzzle_generator OUTDIR [SEED]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSolver.h"

namespace {

struct Recipe {
  std::string name;
  int cols, rows;
  int minMoves, maxMoves;  // band of the proven minimum
  int pathMin, pathMax;    // tiles of the laid track, start and goal included
  int empties;             // free cells
  bool turns;              // rotation mode: some tiles turn
  int solids;              // solid tiles among the fillers
  int fixedTrack;          // track tiles that cannot slide
};

using Rng = std::mt19937;

int pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

const uint8_t kSides[] = {SideN, SideE, SideS, SideW};

// A random self-avoiding walk of `len` cells; empty when none was found.
std::vector<Cell> randomTrack(const PuzzleBoard& b, int len, Rng& rng) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::vector<Cell> path{{pick(rng, 0, b.cols() - 1), pick(rng, 0, b.rows() - 1)}};
    std::vector<bool> used(size_t(b.cols() * b.rows()), false);
    used[size_t(path[0].row * b.cols() + path[0].col)] = true;
    while (int(path.size()) < len) {
      std::vector<Cell> options;
      for (uint8_t s : kSides)
        if (auto n = b.neighbour(path.back(), s); n && !used[size_t(n->row * b.cols() + n->col)]) options.push_back(*n);
      if (options.empty()) break;
      Cell n = options[size_t(pick(rng, 0, int(options.size()) - 1))];
      used[size_t(n.row * b.cols() + n.col)] = true;
      path.push_back(n);
    }
    if (int(path.size()) == len) return path;
  }
  return {};
}

uint8_t sideTowards(Cell from, Cell to) {
  if (to.col > from.col) return SideE;
  if (to.col < from.col) return SideW;
  if (to.row > from.row) return SideS;
  return SideN;
}

PuzzleTile trackPiece(uint8_t sides) {
  PuzzleTile t;
  t.sides = sides;
  t.kind = (sides == (SideN | SideS) || sides == (SideE | SideW)) ? TileKind::Straight : TileKind::Curve;
  return t;
}

PuzzleTile randomFiller(Rng& rng) {
  static const uint8_t pieces[] = {SideN | SideS, SideE | SideW, SideN | SideE,
                                   SideE | SideS, SideS | SideW, SideN | SideW};
  return trackPiece(pieces[pick(rng, 0, 5)]);
}

// A joined board: the track, fillers and free cells.
bool layOut(const Recipe& r, Rng& rng, PuzzleBoard& b, std::vector<Cell>& track) {
  b = PuzzleBoard(r.cols, r.rows);
  track = randomTrack(b, pick(rng, r.pathMin, r.pathMax), rng);
  if (track.empty()) return false;
  for (size_t i = 0; i < track.size(); ++i) {
    PuzzleTile t;
    if (i == 0) {
      t.kind = TileKind::Start;
      t.sides = sideTowards(track[0], track[1]);
      t.fixed = true;
    } else if (i + 1 == track.size()) {
      t.kind = TileKind::Goal;
      t.sides = sideTowards(track[i], track[i - 1]);
      t.fixed = true;
    } else {
      t = trackPiece(uint8_t(sideTowards(track[i], track[i - 1]) | sideTowards(track[i], track[i + 1])));
    }
    b.at(track[i]) = t;
  }
  std::vector<Cell> rest;
  for (int row = 0; row < r.rows; ++row)
    for (int col = 0; col < r.cols; ++col)
      if (b.at({col, row}).empty()) rest.push_back({col, row});
  std::shuffle(rest.begin(), rest.end(), rng);
  if (int(rest.size()) < r.empties) return false;
  rest.resize(rest.size() - size_t(r.empties));
  int solids = r.solids;
  for (Cell c : rest) {
    PuzzleTile t = randomFiller(rng);
    if (solids > 0) {
      t = PuzzleTile{TileKind::Solid, 0};
      t.fixed = pick(rng, 0, 1) == 0;
      --solids;
    }
    if (r.turns && t.kind != TileKind::Solid) t.rotatable = pick(rng, 0, 2) > 0;
    b.at(c) = t;
  }
  // Some track tiles stay put; in the rotation mode those are the ones that turn.
  std::vector<size_t> inner;
  for (size_t i = 1; i + 1 < track.size(); ++i) inner.push_back(i);
  std::shuffle(inner.begin(), inner.end(), rng);
  for (int k = 0; k < r.fixedTrack && k < int(inner.size()); ++k) {
    PuzzleTile& t = b.at(track[inner[size_t(k)]]);
    t.fixed = true;
    if (r.turns) t.rotatable = true;
  }
  if (r.turns)
    for (size_t i = 1; i + 1 < track.size(); ++i)
      if (!b.at(track[i]).fixed && pick(rng, 0, 2) == 0) b.at(track[i]).rotatable = true;
  return b.solved();
}

void scramble(PuzzleBoard& b, bool turns, int steps, Rng& rng) {
  PuzzleMove last{MoveKind::Turn, {-1, -1}};
  for (int i = 0; i < steps; ++i) {
    auto moves = b.legalMoves(turns);
    // Do not slide the tile straight back where it came from.
    moves.erase(
        std::remove_if(moves.begin(), moves.end(),
                       [&](const PuzzleMove& m) { return m.kind != MoveKind::Turn && m.cell == moveTarget(last); }),
        moves.end());
    if (moves.empty()) return;
    last = moves[size_t(pick(rng, 0, int(moves.size()) - 1))];
    b.apply(last);
  }
}

// Stars on three track tiles of the path that the shortest solution ends on.
bool placeStars(PuzzleLevel& level, Rng& rng) {
  PuzzleBoard end = level.board;
  for (auto& m : level.solution) end.apply(m);
  auto path = end.walk().cells;
  std::vector<int> ids;
  for (size_t i = 1; i + 1 < path.size(); ++i) ids.push_back(end.at(path[i]).id);
  if (ids.size() < 3) return false;
  std::shuffle(ids.begin(), ids.end(), rng);
  for (int k = 0; k < 3; ++k) level.board.at(*level.board.findId(ids[size_t(k)])).star = true;
  return true;
}

bool make(const Recipe& r, Rng& rng, PuzzleLevel& level, int& tries) {
  for (tries = 1; tries <= 20000; ++tries) {
    PuzzleBoard b;
    std::vector<Cell> track;
    if (!layOut(r, rng, b, track)) continue;
    scramble(b, r.turns, pick(rng, r.maxMoves, r.maxMoves * 3), rng);
    if (b.solved()) continue;
    // Cheap rejection of boards whose search would be too wide for quick proofs.
    PuzzleSolution s = PuzzleSolver::solve(b, r.turns, 40'000);
    if (!s.solved || s.moves < r.minMoves || s.moves > r.maxMoves) continue;
    level = PuzzleLevel{};
    level.name = r.name;
    level.board = b;
    level.board.numberTiles();
    std::string why;
    if (!PuzzleSolver::prove(level, why)) continue;
    if (!placeStars(level, rng)) continue;
    if (!PuzzleSolver::check(level).empty()) continue;
    return true;
  }
  return false;
}

std::vector<Recipe> recipes() {
  std::vector<Recipe> out;
  auto band = [](int first, int last, int i, int n) { return first + (last - first) * i / std::max(1, n - 1); };
  struct Pack {
    std::string prefix;
    int pack, levels, cols, rows, movesFrom, movesTo, empties, solidsTo, fixedTo;
    bool turns;
  };
  const Pack packs[] = {
      {"LP", 1, 40, 4, 4, 2, 9, 2, 1, 0, false},  {"LP", 2, 40, 4, 5, 5, 12, 2, 2, 1, false},
      {"LP", 3, 40, 5, 5, 7, 15, 2, 3, 2, false}, {"LP", 4, 40, 5, 6, 9, 18, 2, 5, 3, false},
      {"RP", 1, 20, 4, 4, 2, 8, 2, 1, 2, true},   {"RP", 2, 20, 4, 5, 4, 9, 2, 2, 2, true},
  };
  for (const Pack& p : packs)
    for (int i = 0; i < p.levels; ++i) {
      Recipe r;
      r.name = p.prefix + std::to_string(p.pack) + "_level-" + std::to_string(i + 1);
      r.cols = p.cols;
      r.rows = p.rows;
      r.minMoves = band(p.movesFrom, p.movesTo, i, p.levels);
      r.maxMoves = r.minMoves + 1;
      r.pathMin = std::min(5 + i * 4 / p.levels, p.cols * p.rows / 2);
      r.pathMax = r.pathMin + 2;
      r.empties = p.empties;
      r.turns = p.turns;
      r.solids = band(0, p.solidsTo, i, p.levels);
      r.fixedTrack = band(0, p.fixedTo, i, p.levels);
      out.push_back(r);
    }
  for (int i = 0; i < 12; ++i) {
    Recipe r;
    r.name = "bonuslevel" + std::to_string(i + 1);
    r.cols = 4;
    r.rows = 5;
    r.minMoves = band(3, 10, i, 12);
    r.maxMoves = r.minMoves + 1;
    r.pathMin = 5;
    r.pathMax = 7;
    r.empties = 2;
    r.turns = false;
    r.solids = band(0, 2, i, 12);
    r.fixedTrack = band(0, 1, i, 12);
    out.push_back(r);
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: puzzle_generator OUTDIR [SEED] [NAME-PREFIX]\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  unsigned seed = argc > 2 ? unsigned(std::stoul(argv[2])) : 20260501u;
  std::string only = argc > 3 ? argv[3] : "";
  std::filesystem::create_directories(dir);
  int failed = 0;
  for (const Recipe& r : recipes()) {
    if (!only.empty() && r.name.rfind(only, 0) != 0) continue;
    // One generator per level: a level can be made again on its own with the same result.
    Rng rng(seed ^ unsigned(std::hash<std::string>{}(r.name)));
    PuzzleLevel level;
    int tries = 0;
    if (!make(r, rng, level, tries)) {
      std::fprintf(stderr, "%s: no level in the band %d-%d moves\n", r.name.c_str(), r.minMoves, r.maxMoves);
      ++failed;
      continue;
    }
    std::ofstream out(dir / (r.name + ".txt"));
    out << "# " << r.name << ": made by puzzle_generator (seed " << seed << "), proven by the solver\n"
        << level.write();
    std::printf("%-16s %dx%d moves %2d tries %d\n", r.name.c_str(), r.cols, r.rows, level.minMoves, tries);
  }
  return failed ? 1 : 0;
}

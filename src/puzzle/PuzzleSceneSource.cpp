// Building a puzzle level scene: the screen's objects, then the board description, the tiles
// with their pictures, connection points and stars, the hint markers and the first level's help.
#include "puzzle/PuzzleSceneSource.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/log.h"
#include "platform/scene.h"

using json = nlohmann::json;

namespace {
constexpr float kCell = 1.f;         // world units per cell
constexpr int kPixelsPerCell = 100;  // the board description's tileSize in pixels

json vec(float a, float b, float c) { return json::array({a, b, c}); }
json vec2(float a, float b) { return json::array({a, b}); }

json sprite(const std::string& name, const std::string& color, float w, float h, int order) {
  return {
      {"type", "SpriteRenderer"}, {"sprite", name}, {"color", color}, {"size", vec2(w, h)}, {"sortingOrder", order}};
}

json picture(const std::string& name, const std::string& spriteName, const std::string& color, float x, float y,
             float w, float h, int order, float z = -0.01f) {
  return {{"name", name},
          {"position", vec(x, y, z)},
          {"components", json::array({sprite(spriteName, color, w, h, order)})}};
}

// Unit vector of a side in the tile's own (unturned) frame.
Vec2 dirOf(uint8_t side) {
  switch (side) {
    case SideN:
      return {0, 1};
    case SideE:
      return {1, 0};
    case SideS:
      return {0, -1};
    default:
      return {-1, 0};
  }
}

// The sides of a piece in its drawn orientation (before the tile's own turn).
uint8_t baseSides(const PuzzleTile& t) {
  switch (t.kind) {
    case TileKind::Start:
    case TileKind::Goal:
      return SideN;
    case TileKind::Straight:
      return SideN | SideS;
    case TileKind::Curve:
      return SideN | SideE;
    default:
      return 0;
  }
}

const char* faceColor(const PuzzleTile& t) {
  switch (t.kind) {
    case TileKind::Start:
      return "#5fb865";
    case TileKind::Goal:
      return "#e8685a";
    case TileKind::Solid:
      return t.fixed ? "#363e4c" : "#7a5a3a";
    default:
      return t.fixed ? "#93a3b4" : "#dcae6c";
  }
}

// Builds the tile unturned and lets the rotation of the whole object turn rails, points and marks
// together. A curve joining E and S is one quarter turn from NE, so it is built with rails N and E
// and rotated by -90 degrees, which is clockwise.
json tileObject(const PuzzleTile& t, Cell c, Vec2 centre) {
  json children = json::array();
  children.push_back(picture("Face", "rounded", faceColor(t), 0, 0, 0.86f, 0.86f, 1));
  uint8_t sides = baseSides(t);
  int point = 0;
  // Steps through the side bits 1, 2, 4, 8 and ends at 16. Points are therefore numbered in N, E,
  // S, W order of the unturned piece: a curve's north end is point 1 and its east end point 2,
  // however the tile is turned.
  for (uint8_t s = SideN; s <= SideW; s = uint8_t(s << 1)) {
    if (!(sides & s)) continue;
    Vec2 d = dirOf(s);
    bool vertical = d.x == 0;
    // A rail is 0.52 long and centred 0.22 from the middle, so it runs from -0.04 to 0.48: just
    // past the centre, where it meets the other rail, and out to the edge of the 0.96 wide tile.
    children.push_back(picture(std::string("Rail") + sideLetters(s), "rounded", "#4b3a2d", d.x * 0.22f, d.y * 0.22f,
                               vertical ? 0.22f : 0.52f, vertical ? 0.52f : 0.22f, 2));
    children.push_back(picture(std::string("Sleeper") + sideLetters(s), "rounded", "#8a6a4c", d.x * 0.3f, d.y * 0.3f,
                               vertical ? 0.4f : 0.1f, vertical ? 0.1f : 0.4f, 1, -0.005f));
    ++point;
    children.push_back(
        {{"name", "connection_point_" + std::to_string(point)},
         {"tag", "connection_point"},
         {"position", vec(d.x * 0.5f * kCell, d.y * 0.5f * kCell, 0)},
         {"components", json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", vec2(0.16f, 0.16f)}},
                                     {{"type", "ConnectionPoint"}}})}});
  }
  if (t.kind == TileKind::Curve) children.push_back(picture("Joint", "circle", "#4b3a2d", 0, 0, 0.22f, 0.22f, 2));
  if (t.kind == TileKind::Start) children.push_back(picture("Station", "circle", "#e9f7ea", 0, 0, 0.5f, 0.5f, 3));
  if (t.kind == TileKind::Goal) {
    children.push_back(picture("Target", "circle", "#fff3e6", 0, 0, 0.56f, 0.56f, 3));
    children.push_back(picture("TargetCentre", "circle", "#c73b2e", 0, 0, 0.28f, 0.28f, 4));
  }
  // Bolts hold what cannot move; a block that slides shows grip bars instead, so the two differ
  // at a glance.
  if (t.fixed)
    for (int k = 0; k < 4; ++k)
      children.push_back(picture("Bolt" + std::to_string(k + 1), "circle", "#5b6878", (k % 2 ? 0.32f : -0.32f),
                                 (k / 2 ? 0.32f : -0.32f), 0.09f, 0.09f, 3));
  else if (t.kind == TileKind::Solid)
    for (int k = 0; k < 3; ++k)
      children.push_back(picture("Grip" + std::to_string(k + 1), "rounded", "#f0d9b5", 0, 0.14f * float(k - 1), 0.5f,
                                 0.07f, 3));
  if (t.rotatable) children.push_back(picture("TurnMark", "icon_restart", "#ffffff", 0.27f, 0.27f, 0.3f, 0.3f, 4));
  if (t.star)
    children.push_back(
        {{"name", "Star"},
         {"tag", "star-collectable"},
         {"position", vec(0, 0, -0.05f)},
         {"components", json::array({sprite("star", "#ffd54a", 0.44f, 0.44f, 5),
                                     {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", vec2(0.3f, 0.3f)}}})}});
  json tile = {{"type", "Tile"},
               {"isStartTile", t.kind == TileKind::Start},
               {"isGoalTile", t.kind == TileKind::Goal},
               {"isFixed", t.fixed},
               {"isSolid", t.kind == TileKind::Solid},
               {"isRotatable", t.rotatable},
               {"row", c.row},
               {"column", c.col}};
  return {{"name", "Tile_" + std::to_string(c.col) + "_" + std::to_string(c.row)},
          {"tag", "Tile"},
          {"position", vec(centre.x, centre.y, 0)},
          {"rotation", vec(0, 0, -90.f * float(t.quarterTurns()))},
          {"components", json::array({tile,
                                      sprite("rounded", "#ffffff", 0.96f, 0.96f, 0),
                                      {{"type", "Rigidbody2D"}, {"bodyType", 1}},
                                      {{"type", "BoxCollider2D"}, {"size", vec2(0.96f, 0.96f)}}})},
          {"children", children}};
}

// Reads each screen file once and hands back the whole cache. The caller must check ok before
// looking the file up, because a file that failed has no entry.
const std::map<std::string, json>& screenCache(const std::string& file, bool& ok) {
  static std::map<std::string, json> cache;
  ok = true;
  if (!cache.count(file)) {
    std::ifstream in(World::assetRoot() + "/puzzle/" + file);
    try {
      // The right side is evaluated before the entry is made, so a missing or broken file leaves
      // nothing behind and is tried again on the next call.
      cache[file] = json::parse(in);
    } catch (const std::exception& e) {
      LOG_ERROR("puzzle/{}: {}", file, e.what());
      ok = false;
    }
  }
  return cache;
}
}  // namespace

bool PuzzleSceneSource::isLevelName(const std::string& name) {
  // The whole name must match, with numbers from 1 to 99 and no leading zero: "LP1_level-3" and
  // "bonuslevel12" pass, "LP0_level-1" and "LP1_level-03" do not.
  static const std::regex pattern(R"(((LP|RP)[1-9][0-9]?_level-[1-9][0-9]?)|(bonuslevel[1-9][0-9]?))");
  return std::regex_match(name, pattern);
}

std::string PuzzleSceneSource::levelFile(const std::string& name) {
  return World::assetRoot() + "/puzzle/" + name + ".txt";
}

// Adds the level's objects to a parsed copy of the screen and returns the result as text. The
// objects reference points into doc, so what is pushed there ends up in the dump. Solution and
// hint cells must lie on the board, as PuzzleLevel::parse() ensures.
std::string PuzzleSceneSource::build(const PuzzleLevel& level, const std::string& screenJson, bool teach) {
  json doc = json::parse(screenJson);
  doc["scene"] = level.name;
  json& objects = doc["objects"];
  const PuzzleBoard& b = level.board;
  const float X0 = -float(b.cols()) * kCell / 2;
  // Half cells keep both grid formulas clear of cell borders.
  const float Y0 = float(b.rows()) * kCell / 2 - 0.5f * kCell;
  // World centre of a cell, with rows counted downward. On a board of 4 by 5, X0 is -2 and Y0 is
  // 2, so cell 1,2 is centred at (-0.5, -0.5).
  auto centre = [&](Cell c) {
    return Vec2(X0 + kCell * float(c.col) + kCell / 2, Y0 - kCell / 2 - kCell * float(c.row));
  };

  json tiles = json::array();
  for (int r = 0; r < b.rows(); ++r)
    for (int c = 0; c < b.cols(); ++c) {
      const PuzzleTile& t = b.at({c, r});
      if (t.empty()) continue;
      json o = tileObject(t, {c, r}, centre({c, r}));
      // The tile becomes a child of "Tiles", which stands at (X0, Y0), so its position must be
      // relative to that corner. Cell 1,2 gets (1.5, -2.5), which on the 4 by 5 board adds up to
      // the same (-0.5, -0.5) that centre() gives.
      o["position"] = vec(kCell * float(c) + kCell / 2, -kCell / 2 - kCell * float(r), 0);
      tiles.push_back(o);
    }
  objects.push_back({{"name", "Tiles"},
                     {"position", vec(X0, Y0, 0)},
                     {"components", json::array({{{"type", "Board"},
                                                  {"mapSize", vec2(float(b.cols()), float(b.rows()))},
                                                  {"tileSize", vec2(kPixelsPerCell * kCell, kPixelsPerCell * kCell)},
                                                  {"pixelsToUnits", kPixelsPerCell},
                                                  {"gridSize", vec2(b.cols() * kCell, b.rows() * kCell)}}})},
                     {"children", tiles}});
  for (auto& o : objects)
    if (o.value("tag", "") == "Board")
      o["components"] =
          json::array({sprite("panel", "#1c2633", b.cols() * kCell + 0.3f, b.rows() * kCell + 0.3f, -10)}),
      o["position"] = vec(0, Y0 - b.rows() * kCell / 2, 1.5f);

  // The hint shows first the tile to move first (an arrow the way it goes, or the turn mark),
  // then the trail of the solved path; both are drawn over the tiles' stars.
  json markers = json::array();
  if (!level.solution.empty()) {
    const PuzzleMove& m = level.solution.front();
    Vec2 p = centre(m.cell);
    // Angles turn the right-pointing arrow counter-clockwise: up is 90, left 180 and down -90. A
    // slide to the right and the turn mark stay at 0.
    float angle = m.kind == MoveKind::Left ? 180.f : m.kind == MoveKind::Up ? 90.f : m.kind == MoveKind::Down ? -90.f : 0.f;
    json first = picture("FirstMove", m.kind == MoveKind::Turn ? "icon_restart" : "arrow_right", "#ffffff00", p.x, p.y,
                         0.62f, 0.62f, 9, 0);
    first["rotation"] = vec(0, 0, angle);
    markers.push_back(first);
  }
  // Markers are numbered from 1 in the order of the hint trail, after the first-move picture if
  // there is one.
  for (size_t i = 0; i < level.hint.size(); ++i) {
    Vec2 p = centre(level.hint[i]);
    markers.push_back(
        picture("HintMarker" + std::to_string(i + 1), "circle", "#ffffff00", p.x, p.y, 0.3f, 0.3f, 8, 0));
  }
  for (auto& o : objects)
    if (o.value("name", "") == "Canvas" && o.contains("children"))
      o["children"].push_back(
          {{"name", "MovesText"},
           {"components", json::array({{{"type", "UIRect"}, {"anchorMin", vec2(0.5f, 1)}, {"anchorMax", vec2(0.5f, 1)},
                                        {"anchoredPosition", vec2(0, -160)}, {"sizeDelta", vec2(420, 44)},
                                        {"pivot", vec2(0.5f, 0.5f)}},
                                       {{"type", "Text"}, {"text", "Moves: 0"}, {"fontSize", 30},
                                        {"color", "#ffe28a"}, {"bold", true}, {"alignment", 4}}})}});
  objects.push_back({{"name", "Hint"},
                     {"position", vec(0, 0, -0.2f)},
                     {"components", json::array({{{"type", "Hint"}}})},
                     {"children", markers}});

  if (teach) {
    // One hand for each opening move that slides a tile into a cell that is free from the start.
    json hands = json::array(), triggers = json::array(), handRefs = json::array();
    for (size_t i = 0; i < level.solution.size(); ++i) {
      const PuzzleMove& m = level.solution[i];
      // Stops at the first unsuitable move instead of skipping it, since later moves build on
      // earlier ones. The test looks at the opening layout, which isn't played forward: a slide
      // into a cell that an earlier move has to vacate ends the lesson.
      if (m.kind == MoveKind::Turn || !b.at(moveTarget(m)).empty()) break;
      Vec2 from = centre(m.cell), to = centre(moveTarget(m));
      // The arrow stands halfway between the two cells, while the trigger below lies on the cell
      // the tile should reach.
      Vec2 mid = (from + to) * 0.5f;
      float angle = m.kind == MoveKind::Right ? 0 : m.kind == MoveKind::Left ? 180 : m.kind == MoveKind::Up ? 90 : -90;
      std::string n = std::to_string(i + 1);
      hands.push_back(
          {{"name", "HelpHand" + n},
           {"active", false},
           {"position", vec(mid.x, mid.y, -0.4f)},
           {"rotation", vec(0, 0, angle)},
           {"components", json::array({sprite("arrow_right", "#ffffff", 0.7f, 0.7f, 30),
                                       {{"type", "UIAnimator"}, {"amplitude", 0.15f}, {"period", 0.8f}}})}});
      // This path is made of the parent's and the hand's names, so renaming either object means
      // changing it here too.
      handRefs.push_back("HelpManagerMiniGame/HelpHand" + n);
      triggers.push_back(
          {{"name", "HelpTrigger" + n},
           {"position", vec(to.x, to.y, 2)},
           {"components", json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", vec2(0.3f, 0.3f)}},
                                       {{"type", "HelpTriggerMiniGame"}}})}});
    }
    // A solution that opens with a turn or with a slide into an occupied cell yields no hands, and
    // then no help objects are added.
    if (!hands.empty()) {
      objects.push_back({{"name", "HelpManagerMiniGame"},
                         {"components", json::array({{{"type", "HelpManagerMiniGame"}, {"_helpHand", handRefs}}})},
                         {"children", hands}});
      objects.push_back({{"name", "HelpTriggers"}, {"children", triggers}});
    }
  }
  return doc.dump();
}

// A name that isn't a level's gives an empty result without a message, while a level file that
// can't be read or parsed is also logged and reported.
std::optional<std::string> PuzzleSceneSource::sceneFor(const std::string& name) {
  if (!isLevelName(name)) return std::nullopt;
  PuzzleLevel level;
  std::string err;
  if (!PuzzleLevel::load(levelFile(name), level, err)) {
    LOG_ERROR("puzzle level '{}' cannot be opened: {}", name, err);
    World::reportSceneProblem("puzzle level '" + name + "' cannot be opened: " + err);
    return std::nullopt;
  }
  bool bonus = name.rfind("bonuslevel", 0) == 0;
  const std::string screen = bonus ? "BonusScreen.json" : "LevelScreen.json";
  bool ok = false;
  const auto& cache = screenCache(screen, ok);
  if (!ok) return std::nullopt;
  // The requested name replaces the one in the file, so the scene's name matches what was asked
  // for.
  level.name = name;
  // The cached screen is passed on as text and parsed anew in build(), so one level's objects
  // don't get into the cache and show up in the next. Teaching is on for the first level alone.
  return build(level, cache.at(screen).dump(), name == "LP1_level-1");
}

void PuzzleSceneSource::install() {
  // Repeated calls are harmless: the source is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  World::addSceneSource([](const std::string& name) { return sceneFor(name); });
}

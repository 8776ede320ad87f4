// Puzzle level scenes made from their level files: "LP1_level-3", "RP2_level-20" and the bonus
// puzzles "bonuslevel1".."bonuslevel12" are the level screen (assets/puzzle/LevelScreen.json, or
// BonusScreen.json) with the board, its tiles, stars, hint trail and help of the level file.
#pragma once
#include <optional>
#include <string>

#include "puzzle/PuzzleLevel.h"

class PuzzleSceneSource {
 public:
  static void install();
  // Whether a scene name is one of the puzzle levels (by its form, not by an existing file).
  static bool isLevelName(const std::string& name);
  // The scene's JSON text for a level name, or nothing when it is not a puzzle level or its file
  // is missing or damaged (the damage is logged with the file and line).
  static std::optional<std::string> sceneFor(const std::string& name);
  // The scene for a parsed level on a given screen file's content (tests, benchmarks).
  static std::string build(const PuzzleLevel& level, const std::string& screenJson, bool teach);
  static std::string levelFile(const std::string& name);
};

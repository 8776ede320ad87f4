// The puzzle mode's controller: shared state of the mode, level set-up, the player's drags and
// taps, the path check, progress, dialogs, navigation, rating and sharing. One live copy for the
// whole run; copies placed in later scenes and in dialog templates forward to it.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Ball;
class Camera;
class BoxCollider2D;
class Tile;

class GameManagerBall : public Behaviour {
 public:
  enum BoardState { NO_MOVE = 0, MOV_RIGHT = 1, MOV_LEFT = 2, MOV_UP = 3, MOV_DOWN = 4, ROTATE = 5 };

  // Shared by the whole mode, kept across scenes.
  static GameManagerBall* instance;
  static int StandartMode_maxLevels;
  static int RotationMode_maxLevels;
  static int currentMode_maxLevels;
  static int currentMode_maxPacks;
  static int StandartMode_maxPacks;
  static int RotationMode_maxPacks;
  static bool soundEnabled;
  static int hintCount;
  static int rewardsCount;
  static int rewardsLimit;
  static const std::string STANDART_MODE;
  static const std::string ROTATION_MODE;
  static std::string levelMode;
  static Vec2 tileSize;
  static int currentPack;
  static int currentLevel;
  static int bonusLevelCount;

  // The controller object's own values.
  GameObject* board = nullptr;
  int stars = 0;
  bool goalAchieved = false;
  GameObject* genericDialog = nullptr;
  GameObject* genericDialogTemplate = nullptr;
  GameObject* ballTemplate = nullptr;
  GameObject* levelCompletedDialogTemplate = nullptr;
  GameObject* bonusLevelCompleteDialogTemplate = nullptr;
  Camera* camera = nullptr;
  GameObject* levelCompletedDialog = nullptr;
  GameObject* bonusLevelCompleteDialog = nullptr;
  float boardInitX = 0;
  float boardInitY = 0;
  bool startSwipe = false;
  GameObject* targetTile = nullptr;
  BoxCollider2D* boardCollider = nullptr;
  int tileX = 0, tileY = 0;
  int moveToX = 0, moveToY = 0;
  Vec3 targetPosition{0};
  int boardState = NO_MOVE;
  GameObject* ball = nullptr;
  Ball* ballScript = nullptr;
  GameObject* startTile = nullptr;
  GameObject* goalTile = nullptr;
  std::vector<GameObject*> tiles;
  std::string packageName;
  int adcount = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Level play.
  void LoadLevel();
  void UpdateLevel();
  GameObject* GetTileClicked();
  void CheckClickPosition();
  void MoveTile(GameObject* tile);
  void FinishMove();
  void RotateTowards(const Vec3& target, GameObject* ballObject);
  void SetHintCountText();
  // A move, a turn or the path check after one is under way.
  bool busy() const { return boardState != NO_MOVE || settling_; }
  // The level scene is closing: nothing of it may be reached any more.
  void LeaveLevel();

  // Path and outcome.
  void CheckPathCompleted();
  void CheckNextPath(GameObject* previousTile, GameObject* currentTile);
  void ShowLevelCompletedDialog(int starCount);
  void FinishLevel();
  void ShowAds();

  // Screen buttons.
  void LoadStandartModePacks();
  void LoadRotationModePacks();
  void LoadSelectLevelPackScene();
  void LoadSelectLevelScene();
  void LoadHomeScene();
  void BackToModeselection();
  void RestartLevelW();
  void PlayNextLevelW();
  void PlayNextLevel();
  void playNextBonusLevel();
  void ShowExitDialog();
  void ShowEarnHintsDialog();
  void ShowRewardLimitDialog();
  void ShowVideoUnavailableDialog();
  void ShowCongratsDialog();
  void ShowRewardedVideo();
  void CancelDialog();
  void Exit();
  void RateUs();
  void ShareIt();

  // The app's page in the store, from the package identifier.
  std::string storePage();
  static bool inBonusScene();
  static void followLevelScene(const std::string& name);
  static bool isPuzzleScene(const std::string& name);
  static std::string levelSceneName(const std::string& mode, int pack, int level);
  // The live controller, or this copy when none is live.
  GameManagerBall* live();

  static void describe(Describe<GameManagerBall>& d);

 private:
  void showDialog(const std::string& name);
  // Screens of the driving mode are landscape.
  static void leaveForDriving(const std::string& scene);
  void showNotice(const std::string& text);
  // Grid indices of a world position, by the board's two formulas.
  int columnOf(float x) const;
  int rowOf(float y) const;
  Vec2 pointerWorld() const;
  bool pathDone_ = false;  // the walk found a complete path for this level
  int moves_ = 0;          // moves made in this level, shown under the level's number
  GameObject* grabbed_ = nullptr;  // the tile held under the finger, lit while held
  Vec3 grabHome_{0};               // where it stood when grabbed
  void showMoves();
  // The mode's music plays on the mode's screens and on no other, however the screen was reached.
  void musicFollowsScene();
  std::string musicScene_;  // the screen the music was last set for
  void lightTile(GameObject* tile, bool on, const Color& c);
  void followFinger();
  bool settling_ = false;  // a move ended; the path check waits for one physics step
  double settledAfter_ = 0;
};

// The calls a driving level makes into the guided drive and the help prompts, when they are
// present: recorded by stand-ins registered under their names (only while the real ones are not
// part of the build).
#include "app/modules.h"
#include "driving/SignalManager.h"
#include "driving_fixture.h"
#include "platform/physics/physics3d.h"
#include "platform/store.h"

namespace {
// Log shared by both recorders and the tests. Each recorder method appends its own name, followed
// by its argument if it has one, and a test compares the whole vector, so order and repeats count.
// SetUp empties it, and a test that checks in two stages clears it in between.
std::vector<std::string> gCalls;

// Stands in for CutSceneManager. Its methods only write to the log, so a test sees which calls
// arrived and none of their usual effects.
class TutorialRecorder : public Behaviour {
 public:
  // No recorder method sets these two flags; they are written from outside when a turn button is
  // pressed, and the test reads them back.
  bool leftArrowPress = false;
  bool rightArrowPress = false;
  void showArrows(std::string s) { gCalls.push_back("showArrows " + s); }
  void signalInfront(std::string s) { gCalls.push_back("signalInfront " + s); }
  void onGreenSignal() { gCalls.push_back("onGreenSignal"); }
  // The co_return makes this a coroutine that logs and ends without waiting, so a caller that
  // waits for the cut scene is not held up.
  Task callCutScene() {
    gCalls.push_back("callCutScene");
    co_return;
  }
  Task showZiruzLevelCompleteTray() {
    gCalls.push_back("showZiruzLevelCompleteTray");
    co_return;
  }
  // The names given here are what callers find the members by. The two methods that return a Task
  // are registered as sequences, the plain ones as operations.
  static void describe(Describe<TutorialRecorder>& d) {
    d.field("leftArrowPress", &TutorialRecorder::leftArrowPress)
        .field("rightArrowPress", &TutorialRecorder::rightArrowPress)
        .op("showArrows", &TutorialRecorder::showArrows)
        .op("signalInfront", &TutorialRecorder::signalInfront)
        .op("onGreenSignal", &TutorialRecorder::onGreenSignal)
        .sequence("callCutScene", &TutorialRecorder::callCutScene)
        .sequence("showZiruzLevelCompleteTray", &TutorialRecorder::showZiruzLevelCompleteTray);
  }
};

// Stands in for HelpManager with just the calls that show a prompt; hiding prompts is not
// recorded.
class HelpRecorder : public Behaviour {
 public:
  void OnBrakeEnable() { gCalls.push_back("OnBrakeEnable"); }
  void OnTurnEnable() { gCalls.push_back("OnTurnEnable"); }
  void OnWarningEnable() { gCalls.push_back("OnWarningEnable"); }
  void OnCamEnable() { gCalls.push_back("OnCamEnable"); }
  static void describe(Describe<HelpRecorder>& d) {
    d.op("OnBrakeEnable", &HelpRecorder::OnBrakeEnable)
        .op("OnTurnEnable", &HelpRecorder::OnTurnEnable)
        .op("OnWarningEnable", &HelpRecorder::OnWarningEnable)
        .op("OnCamEnable", &HelpRecorder::OnCamEnable);
  }
};
}  // namespace

class PeersTest : public DrivingTest {
 protected:
  // Creates a component under each name and looks at its type: a name that yields something other
  // than a recorder belongs to the real component, and the test is skipped. A recorder left
  // registered by an earlier test passes the check. The log is cleared because it outlives a
  // single test.
  void SetUp() override {
    registerAllComponents();
    auto& r = ComponentRegistry::get();
    if ((r.find("CutSceneManager") && !dynamic_cast<TutorialRecorder*>(r.create("CutSceneManager").get())) ||
        (r.find("HelpManager") && !dynamic_cast<HelpRecorder*>(r.create("HelpManager").get())))
      GTEST_SKIP() << "the real guided drive and help prompts are built in; their own tests cover this";
    r.add<TutorialRecorder>("CutSceneManager");
    r.add<HelpRecorder>("HelpManager");
    gCalls.clear();
  }
  // The object takes the type's name, so a test can find it again with World::find, and the
  // component comes from the registry, which makes it the recorder.
  void place(const char* type) {
    GameObject* o = World::createObject(type);
    o->addComponent(ComponentRegistry::get().create(type));
  }
  // Hands the first object of that name to the train's own trigger handler, without driving there.
  // A name that is not in the level fails the test rather than passing unnoticed.
  void pass(const std::string& name) {
    for (GameObject* o : World::allObjects(true))
      if (o->name == name) return tm->OnTriggerEnter(o->getComponent<Collider>());
    FAIL() << "no trigger " << name;
  }
};

TEST_F(PeersTest, TheFirstLevelsTriggersReachTheGuidedDrive) {
  startLevel(1);
  place("CutSceneManager");
  pass("TrackStartRight");
  // The second pass must add nothing: the expected log holds "showArrows right" once.
  pass("TrackStartRight");
  pass("TrackStartLeft");
  pass("SignalInfront");
  pass("StationAhead");
  pass("stopTrain");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"showArrows right", "showArrows left", "signalInfront Signal",
                                              "signalInfront Station", "callCutScene"}));
  EXPECT_FALSE(World::find("SignalInfront")) << "the one-time triggers switch themselves off";
  gCalls.clear();
  // Read before the station so that the comparison holds whatever count was stored.
  int unlocked = Prefs::getInt("UnloackedLevelsCount");
  pass("EndStation");
  EXPECT_EQ(gCalls, std::vector<std::string>{"showZiruzLevelCompleteTray"});
  EXPECT_EQ(Prefs::getInt("UnloackedLevelsCount"), unlocked) << "the guided drive completes the level itself";
  EXPECT_FALSE(gm()->isGameOver);
}

TEST_F(PeersTest, TurnButtonsAndGreenSignalsTellTheGuidedDrive) {
  startLevel(1);
  place("CutSceneManager");
  Behaviour* tutorial = World::find("CutSceneManager")->getComponent("CutSceneManager");
  // Set by hand in place of the freeze the guided drive would have made, since the recorder makes
  // none.
  Time::timeScale = 0;
  tc->TurnLeft();
  EXPECT_EQ(Time::timeScale, 1.f) << "a turn ends the guided drive's freeze";
  // The cast is valid because place() created this component from the recorder's registration.
  EXPECT_TRUE(static_cast<TutorialRecorder*>(tutorial)->leftArrowPress);
  tc->TurnRight();
  EXPECT_TRUE(static_cast<TutorialRecorder*>(tutorial)->rightArrowPress);
  World::findObjectOfType<SignalManager>()->ShowGreen();
  EXPECT_EQ(gCalls, std::vector<std::string>{"onGreenSignal"});
}

TEST_F(PeersTest, HelpTriggersShowTheirPrompts) {
  startLevel(5);
  place("HelpManager");
  // The log follows this order; the station's trigger is the one that asks for the warning prompt.
  for (const char* t : {"BrakeTrigger", "TurnTrigger", "StationTrigger", "CamTrigger"}) pass(t);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"OnBrakeEnable", "OnTurnEnable", "OnWarningEnable", "OnCamEnable"}));
}

// Spawning: all spawn points and kinds share the level's one counter.
#include "manage_train/AI_Spawn.h"

#include "manage_train/AddForce.h"
#include "manage_train/LevelManagerPaperTrain.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scene.h"

// Runs one repeating timer for each kind of train switched on here. Each timer calls its Generate
// method by name, which hands that name and its template to generate; that counts the train in the
// level manager's shared tally and places a copy at the spawn point. A timer is cancelled by the
// same name after a crash or once the tally passes the level's total.
void AI_Spawn::Awake() {
  // An interval of 0 or less becomes one second.
  auto every = [](int seconds) { return float(seconds > 0 ? seconds : 1); };
  if (is_smallTrain) invokeRepeating("GenerateSmallTrain", 1.f, every(small_train_time));
  if (is_largeTrain) invokeRepeating("GenerateLargeTrain", 1.f, every(large_train_time));
  if (is_very_longTrain) invokeRepeating("GenerateVeryLongTrain", 1.f, every(very_long_train_time));
}

void AI_Spawn::generate(const char* name, GameObject* templ) {
  LevelManagerPaperTrain* lm = LevelManagerPaperTrain::instance;
  if (!lm) return;
  // After a crash the level is over: a new train would only pile onto the frozen ones.
  if (AddForce::Traincrash) {
    cancelInvoke(name);
    return;
  }
  // Counted before the test: with a total of 3, the third call still spawns (3 < 3 is false) and
  // the fourth makes 4 and stops this timer. Other timers stop on their own next call, each adding
  // one more.
  ++lm->train_count;
  if (lm->total_train < lm->train_count) {
    cancelInvoke(name);
    return;
  }
  if (!templ) return;
  GameObject* train = World::instantiate(templ, transform().position(), transform().rotation());
  if (!train || carScale == 1.f) return;
  for (GameObject* car : train->children())
    for (GameObject* part : car->children())
      if (part->getComponent<MeshRenderer>()) {
        // Only width and height grow; the factor 1 on z keeps the length.
        part->transform.setLocalScale(part->transform.localScale() * Vec3(carScale, carScale, 1));
        Vec3 p = part->transform.localPosition();
        // The height above the car's origin grows with the part, so that a part does not sink into
        // what it stands on: at scale 1.4, 0.5 becomes 0.7.
        p.y *= carScale;
        part->transform.setLocalPosition(p);
      }
}

void AI_Spawn::GenerateSmallTrain() { generate("GenerateSmallTrain", small_Train); }
void AI_Spawn::GenerateLargeTrain() { generate("GenerateLargeTrain", large_Train); }
void AI_Spawn::GenerateVeryLongTrain() { generate("GenerateVeryLongTrain", Very_long_Train); }

void AI_Spawn::describe(Describe<AI_Spawn>& d) {
  d.field("is_smallTrain", &AI_Spawn::is_smallTrain, false)
      .field("is_largeTrain", &AI_Spawn::is_largeTrain, false)
      .field("is_very_longTrain", &AI_Spawn::is_very_longTrain, false)
      .field("small_train_time", &AI_Spawn::small_train_time, 10)
      .field("large_train_time", &AI_Spawn::large_train_time, 15)
      .field("very_long_train_time", &AI_Spawn::very_long_train_time, 20)
      .field("small_Train", &AI_Spawn::small_Train)
      .field("large_Train", &AI_Spawn::large_Train)
      .field("Very_long_Train", &AI_Spawn::Very_long_Train)
      .field("carScale", &AI_Spawn::carScale, 1.f)
      .op("GenerateSmallTrain", &AI_Spawn::GenerateSmallTrain)
      .op("GenerateLargeTrain", &AI_Spawn::GenerateLargeTrain)
      .op("GenerateVeryLongTrain", &AI_Spawn::GenerateVeryLongTrain);
}

// Components of other subsystems that a driving level may hold (the tutorial, the help prompts,
// the AI trains, the puzzle controller), reached by their registered names so that a level
// works whether or not they are present.
#pragma once
#include <string>

#include "platform/registry.h"

namespace peers {
// The first live component registered as `type` in the world, or nullptr when there is none.
Behaviour* find(const std::string& type);
// The component `type` on `obj`, or nullptr.
Behaviour* on(GameObject* obj, const std::string& type);
// Sets a described field from a JSON value; false when the component has no such field.
bool setField(Behaviour* b, const std::string& field, const json& value);
// The object a described reference field points at.
GameObject* objectField(Behaviour* b, const std::string& field);
}  // namespace peers

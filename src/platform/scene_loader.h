// Reading scene and template files (JSON) into objects that are not yet live.
#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

class SceneLoader {
 public:
  // Builds every object of a scene file into `scene`; throws std::runtime_error with a message
  // that names the file, the object and the field.
  static void buildScene(Scene& scene, const nlohmann::json& doc, const std::string& file);
  // Builds a template file's object tree (not live). Throws like buildScene.
  // `owner` receives the tree's objects below the root, `templateOwner` templates it refers to.
  static std::unique_ptr<GameObject> buildTemplate(const std::string& name, Scene& scene,
                                                   std::vector<std::unique_ptr<GameObject>>& owner,
                                                   std::vector<std::unique_ptr<GameObject>>& templateOwner);
  static std::string prefabPath(const std::string& name);
  static std::string scenePath(const std::string& name);
  static void clearCache();
};

// Fuzzes scene and template files: the input is read as a scene file and, through a placement, as
// a template. Refusals are fine; crashes, leaks and undefined behaviour are not.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/modules.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"

namespace {
std::string gRoot;

void setUp() {
  registerAllComponents();
  gRoot = (std::filesystem::temp_directory_path() / ("railhaul-fuzz-scene-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(gRoot + "/prefabs");
  // The game's own templates are there to be placed, beside the one the input becomes.
  for (auto& e : std::filesystem::directory_iterator(std::string(RAILHAUL_SOURCE_DIR) + "/assets/prefabs"))
    std::filesystem::copy(e.path(), gRoot + "/prefabs/" + e.path().filename().string(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  World::setAssetRoot(gRoot);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (setUp(), true);
  (void)once;
  std::string text(reinterpret_cast<const char*>(data), size);
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  {
    Scene scene("Fuzz", -1);
    try {
      SceneLoader::buildScene(scene, doc, "scenes/Fuzz.json");
    } catch (const std::exception&) {
    }
  }
  std::ofstream(gRoot + "/prefabs/fuzz.json") << text;
  SceneLoader::clearCache();
  {
    Scene scene("FuzzTemplate", -1);
    try {
      SceneLoader::buildScene(scene, json::parse(R"({"objects": [{"name": "Placed", "prefab": "fuzz"}]})"),
                              "scenes/FuzzTemplate.json");
    } catch (const std::exception&) {
    }
  }
  SceneLoader::clearCache();
  return 0;
}

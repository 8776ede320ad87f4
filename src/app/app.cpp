// Start-up order: folders, log, settings, store (opening while the window opens), components,
// content, window, systems.
#include "app/app.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/modules.h"
#include "core/GameEnums1.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/notice.h"
#include "platform/offline.h"
#include "platform/registry.h"
#include "platform/render/sprites.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/window.h"
#include "promo/ReadXML.h"

namespace {
AppPaths gPaths;
AppOptions gOptions;
std::string gStoreNote;

std::string loadBuildList(const std::string& assetDir) {
  std::string file = assetDir + "/build_list.json";
  std::ifstream in(file);
  if (!in) return file + ": the build list is missing";
  try {
    json j = json::parse(in);
    BuildList list;
    for (auto& s : j.at("scenes")) list.scenes.push_back(s.get<std::string>());
    if (list.scenes.size() < 2) return file + ": the build list needs at least the consent and start scenes";
    World::setBuildList(std::move(list));
  } catch (const std::exception& e) {
    return file + ": " + e.what();
  }
  return "";
}
}  // namespace

const AppPaths& App::paths() { return gPaths; }
const AppOptions& App::options() { return gOptions; }
std::string App::storeNote() { return gStoreNote; }

std::string App::setup(const AppOptions& options) {
  gOptions = options;
  Audio::prepare(options.headless, options.audioWav);
  if (!options.headless) Window::prepare();
  gPaths = AppPaths::resolve(options.dataDir, options.exePath);
  logging::init(gPaths.logDir, std::getenv("RAILHAUL_QUIET") != nullptr);
  SpriteAtlas::setCacheFolder(gPaths.cacheDir);
  // A window draws the atlas in its first frame: it is made while the window opens.
  if (!options.headless) SpriteAtlas::prepareInBackground();
  LOG_INFO("railhaul {} starting; data in {}", RAILHAUL_VERSION, gPaths.dataDir);
  std::string userSettings = options.settingsFile.empty() ? gPaths.userSettingsFile() : options.settingsFile;
  Settings::load(gPaths.assetDir + "/settings.toml", userSettings);
  // A window opens while the store does (on a first start it creates its file and syncs it to
  // the disk); nothing reads the store before it is open.
  std::future<std::string> storeOpened = std::async(options.headless ? std::launch::deferred : std::launch::async,
                                                    [file = gPaths.storeFile()] { return Prefs::store().open(file); });
  registerAllComponents();
  World::setAssetRoot(gPaths.assetDir);
  if (auto err = loadBuildList(gPaths.assetDir); !err.empty()) return err;
  Time::reset();
  GameEnums1::resetRunValues();
  ReadXML::resetRun();
  OfflineCopies::setFolder(gPaths.dataDir + "/offline");
  // A window opens at the size and fullscreen state it had when the game last closed.
  if (!options.headless && !options.sizeGiven) {
    int w = Settings::getInt("window_width"), h = Settings::getInt("window_height");
    if (w >= 320 && h >= 240 && w <= 8192 && h <= 8192) {
      gOptions.width = w;
      gOptions.height = h;
    }
  }
  Screen::width = gOptions.width;
  Screen::height = gOptions.height;
  if (!gOptions.headless) Window::open(false, gOptions.width, gOptions.height);
  gStoreNote = storeOpened.get();
  if (!Prefs::store().isOpen()) return "the progress store cannot be opened at " + gPaths.storeFile();
  installSystems(gOptions);
  if (!gOptions.headless && Settings::getBool("fullscreen")) Window::setFullscreen(true);
  installStoreSystem();
  return "";
}

std::string App::start() {
  std::string first = gOptions.startScene.empty() ? World::buildList().scenes[0] : gOptions.startScene;
  return World::loadSceneNow(first);
}

void App::shutdown() {
  SpriteAtlas::waitForCache();
  World::shutdown();
  Engine::removeSystems();
  Input::reset();
  Focus::reset();
  Ads::reset();
  Time::reset();
  Clock::reset();
  Prefs::store().close();
  Notice::reset();
  spdlog::default_logger()->flush();
}

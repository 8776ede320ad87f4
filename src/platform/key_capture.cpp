// The next key or button, caught before the widgets and the game see it.
#include "platform/key_capture.h"

#include "platform/input.h"
#include "platform/keys.h"

namespace {
// A capture lives in three file-wide values: begin arms it, route disarms it and leaves a name in
// gCaught, and take hands that name out once.
bool gWaiting = false;
KeyCapture::Kind gKind = KeyCapture::Kind::Key;
std::string gCaught;
}  // namespace

void KeyCapture::begin(Kind kind) {
  gWaiting = true;
  gKind = kind;
  gCaught.clear();
}

void KeyCapture::cancel() {
  gWaiting = false;
  gCaught.clear();
}

bool KeyCapture::waiting() { return gWaiting; }

std::string KeyCapture::take() {
  std::string k;
  k.swap(gCaught);
  return k;
}

void KeyCapture::route() {
  if (!gWaiting) return;
  if (Input::getMouseButtonDown(0)) {
    gWaiting = false;
    gCaught = "Escape";
    return;
  }
  for (const std::string& k : Input::keysDown()) {
    Input::consumeKey(k);
    // The loop runs on after the catch, so other keys pressed in the same frame are consumed as
    // well but cannot replace the caught one.
    if (!gWaiting) continue;
    bool pad = KeyBindings::isPadButton(k);
    if (k == "Escape" || pad == (gKind == Kind::PadButton)) {
      gWaiting = false;
      gCaught = k;
    }
  }
}

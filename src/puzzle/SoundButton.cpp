// Sound button: the stored switch, the music and the button's picture.
#include "puzzle/SoundButton.h"

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/SoundManagerBall.h"

void SoundButton::showSprite(bool on) {
  // The picture is the button's icon where it has one on a plate, else the button itself.
  GameObject* face = gameObject();
  for (GameObject* c : gameObject()->children())
    if (c->name == "Icon") face = c;
  if (auto* img = face->getComponent<Image>()) img->sprite = on ? soundButtonEnabled : soundButtonDisabled;
}

void SoundButton::ensureSetting() {
  if (!Prefs::hasKey(soundSetting)) {
    Prefs::setInt(soundSetting, 1);
    GameManagerBall::soundEnabled = true;
  }
}

void SoundButton::OnEnable() {
  ensureSetting();
  bool on = Prefs::getInt(soundSetting) == 1;
  // The tune goes on where it is when the screen opens again.
  if (SoundManagerBall* s = SoundManagerBall::instance; on && s && s->music && !s->music->isPlaying())
    s->PlaySound(s->music);
  showSprite(on);
}

void SoundButton::Start() {
  ensureSetting();
  showSprite(Prefs::getInt(soundSetting) == 1);
}

void SoundButton::ToggleSoundButton() {
  GameManagerBall::soundEnabled = !GameManagerBall::soundEnabled;
  SoundManagerBall* s = SoundManagerBall::instance;
  if (GameManagerBall::soundEnabled) {
    Prefs::setInt(soundSetting, 1);
    if (s) s->PlaySound(s->music);
  } else {
    Prefs::setInt(soundSetting, 0);
    if (s && s->music) s->music->stop();
  }
  showSprite(GameManagerBall::soundEnabled);
}

void SoundButton::describe(Describe<SoundButton>& d) {
  d.field("soundButtonEnabled", &SoundButton::soundButtonEnabled, "icon_sound_on")
      .field("soundButtonDisabled", &SoundButton::soundButtonDisabled, "icon_sound_off")
      .field("soundSetting", &SoundButton::soundSetting, "SoundSettings")
      .op("ToggleSoundButton", &SoundButton::ToggleSoundButton);
}

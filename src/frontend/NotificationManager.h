// The menu's reminder: every time the menu starts it registers the app's channel and schedules
// one notification twelve hours ahead, with one of three texts drawn at random.
#pragma once
#include "platform/registry.h"

class NotificationManager : public Behaviour {
 public:
  void Start() override;
  static void describe(Describe<NotificationManager>& d);
};

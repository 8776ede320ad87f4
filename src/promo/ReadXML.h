// The promotion feed: read once per run on the main menu. Its entry for this game gives the large
// picture of the menu's promotion pop-up, the small picture kept as the download texture, and
// the two links that the menu's promotion and the garage's download button open. Requests that
// fail fall back on the last good feed and pictures kept in the data folder; nothing is shown to
// the player for a failure.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/xml.h"

struct WebReply;

class ReadXML : public Behaviour {
 public:
  // Shared by every copy, for the whole run.
  static inline XmlDocument xmlDoc;
  static inline std::string crossPromoLink;
  static inline std::string rateme_text;
  static inline std::string rateme_id;
  static inline std::string promocode;
  static inline bool isLoadOnce = false;
  static inline std::string downloadNow_gotolink;

  bool isPortrait = false;
  std::string crossPromoImage;
  Image* crossImageSprite = nullptr;
  GameObject* CrossPopUp = nullptr;
  int game_id = 0;
  std::string downloadnow_link;

  static ReadXML* instance;  // the copy in the open screen, which shows the pop-up
  static constexpr const char* kSavedFeed = "feed.xml";
  static constexpr const char* kSavedLarge = "promo_large";
  static constexpr const char* kSavedSmall = "promo_small";

  // What a feed says for one game; links that the safe opener would refuse are left empty.
  struct FeedEntry {
    bool found = false;  // the feed has an entry for the game
    std::string largePicture, smallPicture, link, downloadLink, promocode, rateText, rateId;
  };

  void Awake() override;
  void Start() override;
  // Forgets what the feed gave (a new run, in tests).
  static void resetRun();
  // Reads a feed into `doc` and the entry of game `gameId`; false, with the reason in `error`,
  // when it is not a feed at all. Touches nothing else.
  static bool parseFeed(const std::string& text, bool portrait, int gameId, XmlDocument& doc, FeedEntry& entry,
                        std::string& error);
  static void describe(Describe<ReadXML>& d);

 private:
  // Reads the shared values from a feed and fetches its pictures; false when it is not a feed.
  static bool readFeed(const std::string& text, bool portrait, int gameId);
  void showLarge(const std::string& picture);
};

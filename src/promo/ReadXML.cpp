// Promotion feed steps.
#include "promo/ReadXML.h"

#include "core/GameManager1.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/offline.h"
#include "platform/picture.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/web.h"

// Fetches the promotion feed once per run and spreads its contents over the game. Start requests
// the feed, readFeed parses it and stores this game's entry, then two more requests bring the
// large picture for the pop-up and the small one for GameManager1. Each of the three falls back to
// a saved copy through freshOrSaved. Replies arrive in later frames, so the handlers look up the
// objects they fill at that time.
ReadXML* ReadXML::instance = nullptr;

namespace {
// A link from the feed is kept only when the safe opener would open it.
std::string checkedLink(const char* what, const std::string& value) {
  // An empty value passes without a warning, since an entry may simply lack the link.
  if (value.empty() || SystemServices::isWebAddress(value)) return value;
  LOG_WARN("the promotion feed's {} is not a web address; it is ignored", what);
  return "";
}

// A document from the reply, or from the saved copy of the same address when the request failed
// or its reply does not pass `usable`. Fresh replies that pass are saved.
template <class Use>
bool freshOrSaved(const WebReply& r, const char* name, const std::string& key, const char* what, Use usable) {
  if (r.ok()) {
    // usable may run twice, on the fresh body and then on the saved one, so whatever it stores
    // must be right after the last run. A picture that fails to decode leaves its name empty until
    // the saved copy sets it.
    if (usable(r.body)) {
      OfflineCopies::save(name, key, r.body);
      return true;
    }
  } else {
    LOG_WARN("Error While Sending: {} ({})", r.describe(), what);
  }
  auto copy = OfflineCopies::load(name, key);
  return copy && usable(copy->body);
}

std::string picture(const std::string& data, const char* what) {
  std::string error, name = Pictures::create(data, error);
  if (name.empty()) LOG_WARN("the {} cannot be used: {}", what, error);
  return name;
}
}  // namespace

void ReadXML::Awake() { becomeInstance(instance); }

void ReadXML::Start() {
  if (isLoadOnce) return;
  // Set before the request is made, so a later Start does not ask again, even if this one fails;
  // resetRun lifts it.
  isLoadOnce = true;
  game_id = Settings::getInt("game_number", game_id);
  const std::string feed = Settings::get("feed_url");
  const bool portrait = isPortrait;
  const int gameId = game_id;
  Web::get(feed, [=](const WebReply& r) {
    freshOrSaved(r, kSavedFeed, feed, "promotion feed",
                 [&](const std::string& body) { return readFeed(body, portrait, gameId); });
  });
}

bool ReadXML::parseFeed(const std::string& text, bool portrait, int gameId, XmlDocument& doc, FeedEntry& out,
                        std::string& error) {
  // Cleared first, so that a failure or a missing entry does not leave values from an earlier
  // parse.
  out = FeedEntry{};
  if (!parseXml(doc, text, error)) {
    error = "the promotion feed cannot be read: " + error;
    return false;
  }
  pugi::xml_node root = doc.child("vellor");
  if (!root) {
    error = "the promotion feed has no root element 'vellor'";
    return false;
  }
  pugi::xml_node entry = root.child(("g" + std::to_string(gameId)).c_str());
  // A feed without this game is still a valid feed: it returns true with found unset, and
  // freshOrSaved therefore keeps it. For game 7 the element looked for is g7.
  if (!entry) return true;
  out.found = true;
  // In pugixml a missing attribute reads as an empty string, so none of these lookups needs a null
  // check.
  out.largePicture = entry.attribute(portrait ? "imagep" : "imagel").value();
  out.link = checkedLink("linkto", entry.attribute("linkto").value());
  // The promo code is read from the root element, so it does not depend on the game's entry.
  out.promocode = root.attribute("promo").value();
  out.rateText = entry.attribute("ratetext").value();
  out.rateId = entry.attribute("unlockmode").value();
  out.smallPicture = entry.attribute("downloadnow").value();
  out.downloadLink = checkedLink("downloadnow_goto", entry.attribute("downloadnow_goto").value());
  return true;
}

bool ReadXML::readFeed(const std::string& text, bool portrait, int gameId) {
  XmlDocument doc;
  FeedEntry e;
  std::string error;
  if (!parseFeed(text, portrait, gameId, doc, e, error)) {
    LOG_WARN("{}", error);
    return false;
  }
  // Replaced only after the parse succeeded; a feed that cannot be read leaves the earlier
  // document and values in place.
  xmlDoc.reset(doc);
  if (!e.found) {
    LOG_INFO("the promotion feed has no entry for game {}", gameId);
    return true;
  }
  const std::string large = e.largePicture, small = e.smallPicture;
  crossPromoLink = e.link;
  promocode = e.promocode;
  rateme_text = e.rateText;
  rateme_id = e.rateId;
  downloadNow_gotolink = e.downloadLink;
  if (instance) {
    instance->crossPromoImage = large;
    instance->downloadnow_link = small;
  }
  Web::get(large, [large](const WebReply& r) {
    std::string name;
    freshOrSaved(r, kSavedLarge, large, "large promotion picture", [&](const std::string& body) {
      name = picture(body, "large promotion picture");
      return !name.empty();
    });
    // The instance is tested again here because the object may have gone while the picture was
    // loading.
    if (!name.empty() && instance) instance->showLarge(name);
  }, WebKind::Picture);
  Web::get(small, [small](const WebReply& r) {
    std::string name;
    freshOrSaved(r, kSavedSmall, small, "small promotion picture", [&](const std::string& body) {
      name = picture(body, "small promotion picture");
      return !name.empty();
    });
    if (name.empty()) return;
    if (GameManager1* gm = GameManager1::getInstance()) gm->downloadNow_texture = name;
  }, WebKind::Picture);
  return true;
}

void ReadXML::showLarge(const std::string& name) {
  if (crossImageSprite) {
    crossImageSprite->sprite = name;
    crossImageSprite->preserveAspect = true;
    crossImageSprite->color = Color(1, 1, 1, 1);
  }
  // The pop-up opens even when no image is attached to receive the picture.
  if (CrossPopUp) CrossPopUp->setActive(true);
}

void ReadXML::resetRun() {
  xmlDoc.reset();
  crossPromoLink.clear();
  rateme_text.clear();
  rateme_id.clear();
  promocode.clear();
  // Allows the next Start to fetch the feed again; the picture addresses held by the instance are
  // not cleared here.
  isLoadOnce = false;
  downloadNow_gotolink.clear();
}

void ReadXML::describe(Describe<ReadXML>& d) {
  d.field("isPortrait", &ReadXML::isPortrait)
      .field("crossPromoImage", &ReadXML::crossPromoImage)
      .field("crossImageSprite", &ReadXML::crossImageSprite)
      .field("CrossPopUp", &ReadXML::CrossPopUp)
      .field("game_id", &ReadXML::game_id)
      .field("downloadnow_link", &ReadXML::downloadnow_link);
}

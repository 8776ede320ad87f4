// The weather request and its reply.
#include "weather/FetchXML.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/offline.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "weather/WeatherManager.h"

// Sends one weather request and turns its reply into text fields that WeatherManager displays. The
// request leaves only when two things have happened, in either order: the two-second delay has
// passed (due_) and WeatherManager has built an address. A usable reply is saved and shown; a
// failed or unusable one, or the lack of a position, leads to the saved copy, which goes through
// the same parser.
FetchXML* FetchXML::instance = nullptr;
XmlDocument FetchXML::xmlDoc;

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void FetchXML::Awake() { becomeInstance(instance); }

void FetchXML::Start() {
  // If noAddress has already run by now, the loading sign must stay hidden, since nothing would
  // take it down later.
  show(Loading, !gaveUp_);
  invoke("StartFetchin", 2.f);
}

void FetchXML::OnDestroy() {
  // The reply callback captures this, so a pending request must not outlive the component.
  if (request_) Web::cancel(request_);
  request_ = 0;
}

void FetchXML::StartFetchin() {
  // Until the location sequence has built the address, `link` holds only the scene's default:
  // the request waits for the address instead of going there.
  due_ = true;
  WeatherManager* w = WeatherManager::instance;
  if (w && w->hasAddress()) send();
  if (w) w->CheckLocationisOn();
}

void FetchXML::addressReady() {
  if (due_) send();
}

void FetchXML::noAddress() {
  gaveUp_ = true;
  show(Loading, false);
  useSavedCopy();
}

void FetchXML::send() {
  // sent_ is not reset, so a repeated StartFetchin or addressReady sends nothing more. Without a
  // manager the flag stays false and a later call can still send.
  if (sent_ || !WeatherManager::instance) return;
  sent_ = true;
  show(Loading, false);
  WebRequest r;
  r.url = WeatherManager::instance->link;
  r.user = Settings::get("weather_user");
  r.password = Settings::get("weather_password");
  request_ = Web::get(r, [this](const WebReply& reply) {
    request_ = 0;
    received(reply);
  });
  LOG_INFO("weather request sent");
}

void FetchXML::received(const WebReply& reply) {
  if (!reply.ok()) {
    LOG_WARN("Error While Sending: {}", reply.describe());
    useSavedCopy();
    return;
  }
  std::string error;
  // Read before saving, so that an unusable reply does not replace the last good copy.
  if (!read(reply.body, error)) {
    LOG_WARN("the weather reply cannot be used: {}", error);
    useSavedCopy();
    return;
  }
  OfflineCopies::save(kSavedCopy, "", reply.body);
  if (WeatherManager* w = WeatherManager::instance) {
    w->showSavedFrom(0);
    w->DisplayData();
  }
}

bool FetchXML::parseReply(const std::string& text, XmlDocument& doc, std::vector<std::string>& values,
                          std::string& error) {
  if (!parseXml(doc, text, error)) return false;
  // Values are told apart by position alone: their order must match the parameter list in
  // WeatherManager::kParameters.
  values = xmlTextsByTag(doc, "value", 7);
  if (values.size() < 7) {
    error = "it holds " + std::to_string(values.size()) + " values, not 7";
    return false;
  }
  return true;
}

bool FetchXML::read(const std::string& text, std::string& error) {
  XmlDocument doc;
  std::vector<std::string> v;
  // Parsing into locals leaves the fields as they were when the reply is refused.
  if (!parseReply(text, doc, v, error)) return false;
  xmlDoc.reset(doc);
  windspeed = v[0];
  winddir = v[1];
  temp = v[2];
  uvindex = v[3];
  temp_min = v[4];
  symbol = v[5];
  temp_max = v[6];
  return true;
}

void FetchXML::useSavedCopy() {
  auto copy = OfflineCopies::load(kSavedCopy, "");
  std::string error;
  if (!copy) return;
  if (!read(copy->body, error)) {
    LOG_WARN("the saved weather report cannot be used: {}", error);
    return;
  }
  if (WeatherManager* w = WeatherManager::instance) {
    w->DisplayData();
    w->showSavedFrom(copy->savedAt);
  }
}

void FetchXML::describe(Describe<FetchXML>& d) {
  d.field("crossPromoLink", &FetchXML::crossPromoLink)
      .field("windspeed", &FetchXML::windspeed)
      .field("winddir", &FetchXML::winddir)
      .field("temp", &FetchXML::temp)
      .field("uvindex", &FetchXML::uvindex)
      .field("temp_min", &FetchXML::temp_min)
      .field("symbol", &FetchXML::symbol)
      .field("temp_max", &FetchXML::temp_max)
      .field("Loading", &FetchXML::Loading)
      .op("StartFetchin", &FetchXML::StartFetchin);
}

// The weather request: sent two seconds after the screen opens (or as soon as the address is built,
// when the position comes later), its reply read into the seven values. A request that fails for
// any reason falls back on the last good reply kept in the data folder.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/xml.h"

struct WebReply;

class FetchXML : public Behaviour {
 public:
  static FetchXML* instance;
  static XmlDocument xmlDoc;
  static constexpr const char* kSavedCopy = "weather.xml";

  std::string crossPromoLink;
  std::string windspeed, winddir, temp, uvindex, temp_min, symbol, temp_max;
  GameObject* Loading = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void StartFetchin();
  // The address is ready (the location sequence built it); sends if the fetch is due.
  void addressReady();
  // No position will come: stop waiting and show what was saved, if anything.
  void noAddress();
  // Reads a reply into `doc` and its first seven values, in the order of the fields above; false,
  // with the reason in `error`, when it does not hold seven. Touches nothing else.
  static bool parseReply(const std::string& text, XmlDocument& doc, std::vector<std::string>& values,
                         std::string& error);
  static void describe(Describe<FetchXML>& d);

 private:
  void send();
  void received(const WebReply& reply);
  // Reads the first seven values of a reply; false when it does not hold seven.
  bool read(const std::string& text, std::string& error);
  void useSavedCopy();
  bool due_ = false;
  bool sent_ = false;
  bool gaveUp_ = false;  // the location sequence ended without a position
  int request_ = 0;
};

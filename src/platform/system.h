// Desktop forms of phone services: opening an address, sharing text, quitting.
#pragma once
#include <functional>
#include <string>

class SystemServices {
 public:
  // Opens an http or https address in the browser, started without a shell. Returns false
  // (and logs why) for any other address.
  static bool openUrl(const std::string& url);
  static bool isWebAddress(const std::string& url);
  // Puts the text on the clipboard (the desktop has no share sheet); the caller shows a notice.
  static bool shareText(const std::string& text);
  static void quit();
  // Tests replace what actually opens a browser or touches the clipboard.
  static void setOpener(std::function<bool(const std::string&)> opener);
  static void setClipboard(std::function<bool(const std::string&)> clip);
  static const std::string& lastOpened();
  static const std::string& lastShared();
};

// Run-time permissions as the phone asks for them; on the desktop the answer comes from the
// setting `permission.<name>` ("granted" or "denied"; default granted).
class Permissions {
 public:
  static bool hasUserAuthorizedPermission(const std::string& name);
  static void requestUserPermission(const std::string& name);
  static int requestCount(const std::string& name);
};

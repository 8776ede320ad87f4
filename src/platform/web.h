// The web client: GET requests on libcurl's multi interface, driven from the main loop so that
// no frame waits on the network. Completions reach game code on the main thread in the order the
// transfers finish, and each transfer is released when it completes.
//
// Safe defaults that callers cannot relax: TLS certificates are verified (the setting `ca_file`
// adds a CA to the system's), connect and total time-outs, a cap on the reply size, https only
// for the request and every redirect (http too where `web_allow_http` is set), and basic
// authentication sent over https only.
#pragma once
#include <functional>
#include <string>

struct WebReply {
  bool networkError = false;  // no usable reply: refused, timed out, TLS, too large, bad address
  std::string error;          // what went wrong (never holds credentials)
  long status = 0;            // HTTP status when the server answered
  std::string body;
  // A reply that game code may use: it arrived and its status is 2xx.
  bool ok() const { return !networkError && status >= 200 && status < 300; }
  // The failure in one line for the log: the error, or the status and the start of the body.
  std::string describe() const;
};

enum class WebKind { Text, Picture };  // chooses the size cap

struct WebRequest {
  std::string url;
  std::string user, password;  // basic authentication when both are set
  WebKind kind = WebKind::Text;
};

class Web {
 public:
  using Done = std::function<void(const WebReply&)>;
  // Starts a transfer; `done` runs in a later frame from `poll`. Returns its id.
  static int get(const WebRequest& request, Done done);
  static int get(const std::string& url, Done done, WebKind kind = WebKind::Text);
  static void cancel(int id);
  static void cancelAll();
  static int pending();
  // Moves the transfers on without waiting and delivers what finished (the loop calls it).
  static void poll();
  // A body as it may appear in the log: cut short, with anything unprintable escaped.
  static std::string forLog(const std::string& body, size_t max = 160);
  // An address as it may appear in the log: without any user name or password in it.
  static std::string redact(const std::string& url);
};

void installWebSystem();

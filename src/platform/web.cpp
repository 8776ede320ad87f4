// Web transfers on curl's multi interface, polled once a frame.
#include "platform/web.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/web_library.h"

namespace {
// Runs web requests without holding up the main loop. Web::get checks a request, sets up a curl
// handle and adds it to one multi handle; Web::poll, called from the web system's input step,
// moves the transfers on and hands out replies. Requests turned down early wait in gFailed and go
// through the same poll, so no handler runs inside get itself. The queues and the id counter are
// globals without a lock, so these calls belong on one thread. Cancelling drops a request without
// calling its handler.
struct Transfer {
  int id = 0;
  CURL* easy = nullptr;
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
  Web::Done done;
  char error[CURL_ERROR_SIZE] = {0};
};

struct Failed {  // refused before it started; delivered on the next poll like any completion
  int id;
  WebReply reply;
  Web::Done done;
};

CURLM* gMulti = nullptr;
const WebLibrary* gCurl = nullptr;  // the library gMulti came from
// Keyed by the easy handle because that is what a curl completion message names.
std::map<CURL*, std::unique_ptr<Transfer>> gTransfers;
std::vector<Failed> gFailed;
int gNextId = 1;
std::string gCaKey, gCaBlob;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The system's CA bundle with the extra CA of `ca_file` appended, made once per setting value.
const std::string& caBlob(const WebLibrary& curl, CURL* easy, const std::string& caFile) {
  if (caFile == gCaKey) return gCaBlob;
  // The key is stored before the files are read, so an unreadable CA file is tried and logged
  // once, not again for each transfer, until the setting changes.
  gCaKey = caFile;
  gCaBlob.clear();
  char* bundle = nullptr;
  std::string system;
  // A CA blob takes the place of curl's default CA file, so that file's text is read here to go
  // into the blob as well.
  if (curl.easyGetinfo(easy, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle) system = readFile(bundle);
  std::string extra = readFile(caFile);
  if (extra.empty()) {
    LOG_WARN("the CA file '{}' cannot be read; only the system's CAs are trusted", caFile);
    return gCaBlob;
  }
  gCaBlob = system + "\n" + extra;
  return gCaBlob;
}

size_t onData(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // With a cap of 524288 and 520000 bytes held, a piece of 4288 still fits and one of 4289 ends
  // the transfer. The flag lets poll name the size as the cause instead of curl's write error.
  if (t->body.size() + len > t->cap) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, len);
  return len;
}

CURLM* multi(const WebLibrary& curl) {
  if (!gMulti) {
    gMulti = curl.multiInit();
    // poll and the cancel calls need the functions of the library that made gMulti, so the two are
    // set together.
    gCurl = &curl;
  }
  return gMulti;
}

size_t capFor(WebKind kind) {
  long kb = kind == WebKind::Picture ? Settings::getInt("web_max_picture_kb", 4096) : Settings::getInt("web_max_text_kb", 512);
  // The cap is at least 1 KB: a setting of 0 or -5 gives 1024 bytes, and the text default of 512
  // gives 524288.
  return size_t(std::max(1L, kb)) * 1024;
}

int refuse(const std::string& why, Web::Done done) {
  int id = gNextId++;
  WebReply r;
  r.networkError = true;
  r.error = why;
  gFailed.push_back({id, std::move(r), std::move(done)});
  return id;
}

class WebSystem : public System {
 public:
  const char* name() const override { return "web"; }
  void routeInput() override { Web::poll(); }
  // After the first frame the library is opened in the background, ready for the first transfer.
  void render() override { WebLibrary::openInBackground(); }
  ~WebSystem() override {
    Web::cancelAll();
    WebLibrary::waitForOpening();
  }
};
}  // namespace

std::string WebReply::describe() const {
  if (networkError) return error;
  return "status " + std::to_string(status) + ": " + Web::forLog(body);
}

int Web::get(const std::string& url, Done done, WebKind kind) {
  WebRequest r;
  r.url = url;
  r.kind = kind;
  return get(r, std::move(done));
}

int Web::get(const WebRequest& req, Done done) {
  const std::string scheme = lower(req.url.substr(0, 8));
  const bool https = startsWith(scheme, "https://");
  const bool allowHttp = Settings::getBool("web_allow_http", false);
  if (!https && !(allowHttp && startsWith(scheme, "http://")))
    return refuse(allowHttp ? "only http and https addresses are fetched" : "only https addresses are fetched",
                  std::move(done));
  // A user name without a password, or the reverse, counts as no credentials, and the request goes
  // out without them.
  const bool auth = !req.user.empty() && !req.password.empty();
  if (auth && !https) return refuse("credentials are sent over https only", std::move(done));

  std::string missing;
  const WebLibrary* curl = WebLibrary::get(&missing);
  if (!curl) return refuse(missing, std::move(done));

  auto t = std::make_unique<Transfer>();
  t->id = gNextId++;
  t->cap = capFor(req.kind);
  t->done = std::move(done);
  CURL* e = curl->easyInit();
  if (!e) return refuse("the web client cannot start a transfer", std::move(t->done));
  t->easy = e;
  // Redirects may not leave https while credentials ride along.
  const char* protocols = allowHttp && !auth ? "http,https" : "https";
  curl->set(e, CURLOPT_URL, req.url.c_str());
  curl->set(e, CURLOPT_HTTPGET, 1L);
  curl->set(e, CURLOPT_PROTOCOLS_STR, protocols);
  curl->set(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl->set(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl->set(e, CURLOPT_MAXREDIRS, 5L);
  curl->set(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl->set(e, CURLOPT_NOSIGNAL, 1L);
  curl->set(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->set(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl->set(e, CURLOPT_CONNECTTIMEOUT_MS, long(Settings::getDouble("web_connect_timeout", 10) * 1000));
  curl->set(e, CURLOPT_TIMEOUT_MS, long(Settings::getDouble("web_timeout", 20) * 1000));
  // Lets curl stop early when the server announces a larger size; onData covers replies that
  // announce none.
  curl->set(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->cap));
  curl->set(e, CURLOPT_WRITEFUNCTION, onData);
  // curl keeps this pointer and the error buffer's for the whole transfer. Moving the unique_ptr
  // into gTransfers leaves the Transfer where it is, so both stay valid until the handle is
  // cleaned up.
  curl->set(e, CURLOPT_WRITEDATA, t.get());
  curl->set(e, CURLOPT_ERRORBUFFER, t->error);
  curl->set(e, CURLOPT_USERAGENT, "railhaul");
  std::string caFile = Settings::get("ca_file");
  if (!caFile.empty()) {
    const std::string& blob = caBlob(*curl, e, caFile);
    if (!blob.empty()) {
      // The copy flag makes curl take its own copy, so gCaBlob may be rebuilt for another setting
      // while this transfer runs.
      curl_blob b{const_cast<char*>(blob.data()), blob.size(), CURL_BLOB_COPY};
      curl->set(e, CURLOPT_CAINFO_BLOB, &b);
    }
  }
  if (auth) {
    curl->set(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl->set(e, CURLOPT_USERNAME, req.user.c_str());
    curl->set(e, CURLOPT_PASSWORD, req.password.c_str());
  }
  int id = t->id;
  curl->multiAdd(multi(*curl), e);
  gTransfers[e] = std::move(t);
  return id;
}

void Web::poll() {
  // Refused requests come first, then finished transfers. Once a reply is in this list, cancel no
  // longer finds its id and the handler still runs.
  std::vector<std::pair<Done, WebReply>> finished;
  for (auto& f : gFailed) finished.emplace_back(std::move(f.done), std::move(f.reply));
  gFailed.clear();
  if (gMulti && !gTransfers.empty()) {
    int running = 0;
    gCurl->multiPerform(gMulti, &running);
    int left = 0;
    while (CURLMsg* m = gCurl->multiInfoRead(gMulti, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      auto it = gTransfers.find(m->easy_handle);
      if (it == gTransfers.end()) continue;
      Transfer& t = *it->second;
      WebReply r;
      // An HTTP error status is not a curl failure: a 404 lands here with its body, and
      // WebReply::ok tells it apart.
      if (m->data.result == CURLE_OK) {
        gCurl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t.body);
      } else {
        r.networkError = true;
        if (t.tooLarge || m->data.result == CURLE_FILESIZE_EXCEEDED)
          r.error = "the reply is larger than " + std::to_string(t.cap) + " bytes";
        else
          r.error = t.error[0] ? t.error : gCurl->easyStrerror(m->data.result);
      }
      finished.emplace_back(std::move(t.done), std::move(r));
      // The result and the handler were taken out first, since removing the handle invalidates m
      // and the erase destroys t. Cleanup comes before the erase because the handle still points
      // into the Transfer.
      gCurl->multiRemove(gMulti, t.easy);
      gCurl->easyCleanup(t.easy);
      gTransfers.erase(it);
    }
  }
  // Handlers run after the bookkeeping so that they may start new transfers.
  for (auto& [done, reply] : finished)
    if (done) done(reply);
}

void Web::cancel(int id) {
  for (auto it = gTransfers.begin(); it != gTransfers.end(); ++it) {
    if (it->second->id != id) continue;
    gCurl->multiRemove(gMulti, it->first);
    gCurl->easyCleanup(it->first);
    gTransfers.erase(it);
    return;
  }
  gFailed.erase(std::remove_if(gFailed.begin(), gFailed.end(), [id](const Failed& f) { return f.id == id; }),
                gFailed.end());
}

void Web::cancelAll() {
  for (auto& [easy, t] : gTransfers) {
    gCurl->multiRemove(gMulti, easy);
    gCurl->easyCleanup(easy);
  }
  gTransfers.clear();
  gFailed.clear();
}

int Web::pending() { return int(gTransfers.size() + gFailed.size()); }

std::string Web::forLog(const std::string& body, size_t max) {
  std::string out;
  // The limit counts bytes of the body, not of the result, where an escaped byte takes up to four
  // characters: 160 bytes can give 640 before the size note.
  size_t n = std::min(body.size(), max);
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c >= 0x20 && c < 0x7f) out += char(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (body.size() > max) out += "... (" + std::to_string(body.size()) + " bytes)";
  return out;
}

std::string Web::redact(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return url;
  start += 3;
  size_t end = url.find_first_of("/?#", start);
  size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

void installWebSystem() { Engine::addSystem(std::make_shared<WebSystem>()); }

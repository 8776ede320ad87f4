// The web client against local servers: authentication, certificates, schemes and redirects,
// size caps and time-outs, and frames that never wait on the network.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "platform/web_library.h"
#include "support/local_server.h"

namespace {
class WebTest : public ::testing::Test {
 protected:
  static LocalServers& servers() {
    static LocalServers s;
    return s;
  }
  static void SetUpTestSuite() {
    std::string error;
    if (!servers().start(error)) servers().caFile.clear();
  }
  static void TearDownTestSuite() { servers().stop(); }
  void SetUp() override {
    if (servers().caFile.empty()) GTEST_SKIP() << "the local servers need python3 and openssl";
    for (auto kv : {std::pair{"ca_file", servers().caFile}, {"web_allow_http", std::string("false")},
                    {"web_timeout", std::string("3")}, {"web_connect_timeout", std::string("2")},
                    {"web_max_text_kb", std::string("64")}})
      Settings::set(kv.first, kv.second);
    servers().clearRequests();
  }
  void TearDown() override { Web::cancelAll(); }

  // Fetches and polls until the reply comes (or 10 s of real time pass).
  WebReply fetch(const WebRequest& r) {
    WebReply got;
    bool done = false;
    Web::get(r, [&](const WebReply& reply) {
      got = reply;
      done = true;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end) {
      Web::poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done) << r.url;
    return got;
  }
  WebReply fetch(const std::string& url) {
    WebRequest r;
    r.url = url;
    return fetch(r);
  }
};

TEST_F(WebTest, BasicAuthenticationGoesOverHttpsOnly) {
  WebRequest r;
  r.url = servers().https("/reply/3/1.0/x");
  r.user = "railhaul_tester_acct1";
  r.password = "Zq8Tr4Lm2X";
  WebReply ok = fetch(r);
  EXPECT_TRUE(ok.ok()) << ok.describe();
  auto seen = servers().requests();
  ASSERT_EQ(seen.size(), 1u);
  // base64("railhaul_tester_acct1:Zq8Tr4Lm2X")
  EXPECT_EQ(seen[0].second, "Basic cmFpbGhhdWxfdGVzdGVyX2FjY3QxOlpxOFRyNExtMlg=");

  Settings::set("web_allow_http", "true");
  r.url = servers().http("/reply/3/1.0/x");
  WebReply plain = fetch(r);
  EXPECT_TRUE(plain.networkError);
  EXPECT_EQ(servers().requests().size(), 1u) << "nothing is sent to an http address with credentials";
  EXPECT_EQ(plain.error.find("Zq8Tr4Lm2X"), std::string::npos);
}

struct FailCase {
  const char* name;
  std::string url;
  bool trustCa;
  bool allowHttp;
};

TEST_F(WebTest, UnsafeOrBrokenTransfersFailAsNetworkErrors) {
  const FailCase cases[] = {
      {"untrusted certificate", servers().https("/reply/3/1.0/x"), false, false},
      {"plain http not allowed", servers().http("/reply/3/1.0/x"), true, false},
      {"redirect to http", servers().https("/tohttp/x"), true, false},
      {"other scheme", "ftp://127.0.0.1:" + std::to_string(servers().httpPort) + "/x", true, true},
      {"file scheme", "file:///etc/passwd", true, true},
      {"refused", "https://127.0.0.1:1/x", true, false},
      {"declares gigabytes", servers().https("/huge/x"), true, false},
      {"never ends", servers().https("/endless/x"), true, false},
      {"stalls", servers().https("/stall/x"), true, false},
  };
  for (const auto& c : cases) {
    Settings::set("ca_file", c.trustCa ? servers().caFile : "");
    Settings::set("web_allow_http", c.allowHttp ? "true" : "false");
    WebReply r = fetch(c.url);
    EXPECT_TRUE(r.networkError) << c.name << ": status " << r.status;
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

TEST_F(WebTest, HttpWorksWhereTheSettingAllowsItAndErrorStatusesArriveWithTheirBody) {
  Settings::set("web_allow_http", "true");
  EXPECT_TRUE(fetch(servers().http("/reply/3/1.0/x")).ok());
  EXPECT_TRUE(fetch(servers().https("/tohttp/x")).ok()) << "redirects may reach http where it is allowed";
  for (int status : {404, 500}) {
    WebReply r = fetch(servers().https("/status/" + std::to_string(status) + "/x"));
    EXPECT_FALSE(r.networkError);
    EXPECT_EQ(r.status, status);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.body.find("status"), std::string::npos);
  }
}

TEST_F(WebTest, NoFrameWaitsWhileAServerStalls) {
  Settings::set("web_timeout", "30");
  bool done = false;
  Web::get(servers().https("/stall/x"), [&](const WebReply&) { done = true; });
  auto longest = std::chrono::steady_clock::duration::zero();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int frames = 0;
  while (std::chrono::steady_clock::now() < end) {
    auto t0 = std::chrono::steady_clock::now();
    Web::poll();
    longest = std::max(longest, std::chrono::steady_clock::now() - t0);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  EXPECT_FALSE(done) << "the stalled reply is still on its way";
  EXPECT_EQ(Web::pending(), 1);
  // A poll that waited on the server would take the whole stall; a second is far above any poll.
  EXPECT_LT(std::chrono::duration<double>(longest).count(), 1.0) << frames << " frames";
}

// The library is opened when first used: without it a transfer fails with why, and nothing else.
TEST_F(WebTest, WithoutTheWebLibraryATransferFailsWithWhyUntilTheLibraryIsThere) {
  WebLibrary::setFile("libno-such-web-client.so.4");
  WebReply r = fetch(servers().https("/reply/1/1.0/x"));
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("web client library"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("libno-such-web-client.so.4"), std::string::npos) << r.error;
  EXPECT_EQ(Web::pending(), 0);
  WebLibrary::setFile("libcurl.so.4");
  r = fetch(servers().https("/reply/1/1.0/x"));
  EXPECT_TRUE(r.ok()) << r.describe();
}

TEST_F(WebTest, BodiesAndAddressesAreMadeSafeForTheLog) {
  EXPECT_EQ(Web::forLog("a\nb\x01\\"), "a\\nb\\x01\\\\");
  std::string longBody(500, 'x');
  std::string cut = Web::forLog(longBody, 10);
  EXPECT_EQ(cut, "xxxxxxxxxx... (500 bytes)");
  EXPECT_EQ(Web::redact("https://user:secret@host.example/path?a=1"), "https://host.example/path?a=1");
  EXPECT_EQ(Web::redact("https://host.example/p@th"), "https://host.example/p@th");
}
}  // namespace

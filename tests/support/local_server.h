// Local HTTPS and HTTP servers for the web tests, started from tests/support/local_server.py on
// 127.0.0.1 with a CA made at run time, and stopped by their process id.
#pragma once
#include <string>
#include <vector>

class LocalServers {
 public:
  // Starts the servers; false (with `error`) when python3 or openssl are missing.
  bool start(std::string& error);
  void stop();
  ~LocalServers() { stop(); }
  std::string https(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(httpsPort) + path; }
  std::string http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(httpPort) + path; }
  // Requests seen so far: path, then the Authorization header (may be empty).
  std::vector<std::pair<std::string, std::string>> requests() const;
  void clearRequests() const;

  int httpsPort = 0, httpPort = 0;
  std::string caFile, dir;

 private:
  int pid_ = 0;
};

// A file is replaced whole or not at all: a refused write (a full disk, a size limit, a missing
// folder) is reported with its cause, the old file stays as it was and no temporary file is left.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/game_fixture.h"

namespace {
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files of this process may grow to `bytes` only; a longer write fails as on a full disk.
struct SizeLimit {
  rlimit old{};
  void (*oldHandler)(int);
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l{bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~SizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

std::string replace(const std::string& file, const std::string& bytes) {
  FileReplace out(file);
  // In pieces, as the callers write: a failure part way must stop the rest.
  for (size_t at = 0; at < bytes.size(); at += 1000) out.write(bytes.data() + at, std::min<size_t>(1000, bytes.size() - at));
  return out.commit();
}
}  // namespace

TEST(FileReplaceTest, ARefusedWriteKeepsTheOldFileAndSaysWhy) {
  std::string dir = freshTempDir("replace");
  std::string file = dir + "/kept.bin", big(20000, 'n');
  std::ofstream(file) << "old";
  struct Case {
    const char* what;
    std::string target;
    rlim_t limit;
    const char* cause;
  } cases[] = {
      {"a size limit", file, 8192, "File too large"},
      {"a missing folder", dir + "/no/such/file", 0, "No such file"},
      {"a full device", "/dev/full", 0, "No space left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    if (c.limit) {
      SizeLimit limit(c.limit);
      err = replace(c.target, big);
    } else {
      err = replace(c.target, big);
    }
    EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    EXPECT_NE(err.find(c.target), std::string::npos) << "names the file: " << err;
  }
  EXPECT_EQ(slurp(file), "old");
  EXPECT_EQ(replace(file, big), "");
  EXPECT_EQ(slurp(file), big);
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename(), "kept.bin") << "no temporary file is left";
  std::filesystem::remove_all(dir);
}

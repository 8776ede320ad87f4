// The railhaul program itself: command line and the console over standard input and output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/game_fixture.h"

namespace {
// Starts the real program in a shell, feeds it console commands and checks its exit status and
// output. Most runs go through run(), which keeps only standard output; the tests that need a
// special environment or the error stream build their own command line. Each test that needs files
// works in a fresh temporary folder and removes it at its end.
struct ProcessRun {
  int status;
  std::string out;
};

// Arguments pass through the shell, so they need shell quoting: an empty one is written as ''.
// Input comes from a file, so the program meets end of input even without a quit command. The
// status is the exit code, or -1 when the shell could not be started or did not exit normally.
ProcessRun run(const std::string& args, const std::string& input = "") {
  std::string dir = freshTempDir("proc");
  std::string inFile = dir + "/in.txt";
  std::ofstream(inFile) << input;
  std::string cmd = std::string(RAILHAUL_BINARY) + " " + args + " < " + inFile + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ProcessRun r{-1, ""};
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and has
  // to be unpacked.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::filesystem::remove_all(dir);
  return r;
}
}  // namespace

TEST(ConsoleProcessTest, HelpVersionAndBadOptions) {
  ProcessRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
  ProcessRun version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("railhaul ", 0), 0u);
  EXPECT_EQ(run("--frobnicate").status, 2);
  EXPECT_EQ(run("--size 12").status, 2);
  // An empty folder name is refused, never taken as "use the home folders".
  ProcessRun empty = run("--headless --data-dir ''", "scene\nquit\n");
  EXPECT_EQ(empty.status, 2);
  // No "ok" in the output shows that the scene command was not answered, so the refusal came
  // before the console ran.
  EXPECT_EQ(empty.out.find("ok"), std::string::npos) << empty.out;
}

// The data, configuration, state and cache folders the game makes under the XDG homes are 0700
// even under a umask that would leave them open to everyone.
TEST(ConsoleProcessTest, TheFoldersItMakesAreOwnerOnly) {
  std::string dir = freshTempDir("proc-xdg");
  // HOME and the four XDG variables all point into the temporary folder, which keeps the user's
  // own folders out of the test. The doubled backslashes leave \n for printf to turn into line
  // ends, giving three commands and so the three replies expected below.
  std::string cmd = "cd " + dir + " && umask 0 && printf 'bind brake J\\nsprite coin " + dir +
                    "/coin.png\\nquit\\n' | env HOME=" + dir + "/home XDG_DATA_HOME=" + dir +
                    "/data XDG_CONFIG_HOME=" + dir + "/config XDG_STATE_HOME=" + dir + "/state XDG_CACHE_HOME=" + dir +
                    "/cache " + RAILHAUL_BINARY + " --headless 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  std::string out;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(out, "ok brake=J\nok\nok\n");
  // None of these folders exists beforehand, so the game has to make both levels, such as /data
  // and /data/railhaul.
  for (const char* sub :
       {"/data", "/data/railhaul", "/config/railhaul", "/state/railhaul", "/cache", "/cache/railhaul"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir + sub).c_str(), &st), 0) << sub << " was not made";
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/config/railhaul/settings.toml"));
  std::filesystem::remove_all(dir);
}

TEST(ConsoleProcessTest, AnswersOneLinePerCommandAndSurvivesBadOnes) {
  std::string dir = freshTempDir("proc-data");
  // Twelve commands go in and eleven replies come out: the scene after quit gets none. The second
  // scene shows that the failed load left Consent open, and /dev/full is a Linux device on which
  // every write fails for lack of space.
  ProcessRun r = run("--headless --data-dir " + dir,
                     "scene\nfly to the moon\nframes x\nget Nowhere\npress Nothing\npref set a int 5\npref get a\n"
                     "load NoSuchScene\nsprite coin /dev/full\nscene\nquit\nscene\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "ok Consent\n"
            "error unknown command 'fly'\n"
            "error usage: frames N\n"
            "error no object 'Nowhere'\n"
            "error no active, interactable button 'Nothing'\n"
            "ok\n"
            "ok int 5\n"
            "error no scene named 'NoSuchScene'\n"
            "error cannot write '/dev/full': No space left on device\n"
            "ok Consent\n"
            "ok\n");
  std::filesystem::remove_all(dir);
}

TEST(ConsoleProcessTest, NoSoundDeviceIsSaidInOneLine) {
  // ALSA with no card behind it (as on a server): the sound library's own errors stay quiet.
  std::string dir = freshTempDir("proc-sound");
  std::string err = dir + "/err.txt";
  // The here-string <<< needs bash, which is why the command is wrapped in bash -c below.
  // Unsetting ALSOFT_LOGLEVEL keeps a value from the tester's environment from changing what the
  // library prints, and ALSOFT_DRIVERS limits it to the ALSA backend.
  std::string cmd = "env -u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa " + std::string(RAILHAUL_BINARY) +
                    " --headless --data-dir " + dir + " <<< quit >/dev/null 2>" + err;
  ASSERT_EQ(std::system(("bash -c '" + cmd + "'").c_str()), 0);
  std::ifstream in(err);
  int soundLines = 0, libraryLines = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("ALSA lib") != std::string::npos || line.find("[ALSOFT]") != std::string::npos) ++libraryLines;
    if (line.find("sound") != std::string::npos) ++soundLines;
  }
  EXPECT_EQ(libraryLines, 0);
  // Exactly one line must mention sound, so the test passes on machines with and without a working
  // device.
  EXPECT_EQ(soundLines, 1) << "either the device it plays on or that the game runs silent";
  std::filesystem::remove_all(dir);
}

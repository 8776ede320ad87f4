// Sound through OpenAL's wave output: the game, started with --audio-wav, plays the horn at
// pitch 1 and then at pitch 0.2; the second sounds five times lower in the written file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/game_fixture.h"

namespace {
struct Wav {
  int rate = 0, channels = 0, bits = 0;
  bool isFloat = false;
  std::vector<float> mono;  // the first channel
};

uint32_t le32(const char* p) {
  return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 | uint32_t(uint8_t(p[3])) << 24;
}
uint16_t le16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }

bool readWav(const std::string& path, Wav& w) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    std::string id = b.substr(pos, 4);
    size_t len = le32(&b[pos + 4]);
    const char* d = &b[pos + 8];
    if (id == "fmt ") {
      uint16_t tag = le16(d);
      w.channels = le16(d + 2);
      w.rate = int(le32(d + 4));
      w.bits = le16(d + 14);
      w.isFloat = tag == 3 || (tag == 0xFFFE && len >= 26 && le16(d + 24) == 3);
    } else if (id == "data") {
      // A writer that was not closed leaves the length open: read to the end.
      if (len == 0 || pos + 8 + len > b.size()) len = b.size() - pos - 8;
      int bytes = w.bits / 8, frame = bytes * w.channels;
      if (frame <= 0) return false;
      for (size_t i = 0; i + size_t(frame) <= len; i += size_t(frame)) {
        if (w.isFloat && bytes == 4) {
          float f;
          std::memcpy(&f, d + i, 4);
          w.mono.push_back(f);
        } else if (bytes == 2) {
          w.mono.push_back(float(int16_t(le16(d + i))) / 32768.f);
        } else if (bytes == 1) {
          w.mono.push_back((float(uint8_t(d[i])) - 128.f) / 128.f);
        }
      }
      return true;
    }
    pos += 8 + len + (len & 1);
  }
  return false;
}

// Starts of the loud stretches (20 ms windows above a threshold after at least 100 ms of quiet).
std::vector<size_t> onsets(const Wav& w) {
  std::vector<size_t> out;
  size_t win = size_t(w.rate / 50);
  int quiet = 100;
  for (size_t i = 0; i + win <= w.mono.size(); i += win) {
    double e = 0;
    for (size_t k = i; k < i + win; ++k) e += double(w.mono[k]) * double(w.mono[k]);
    bool loud = std::sqrt(e / double(win)) > 0.01;
    if (loud && quiet >= 5) out.push_back(i);
    quiet = loud ? 0 : quiet + 1;
  }
  return out;
}

double crossingsPerSecond(const Wav& w, size_t from, double seconds) {
  size_t n = size_t(seconds * w.rate);
  int c = 0;
  for (size_t i = from + 1; i < from + n && i < w.mono.size(); ++i)
    if ((w.mono[i - 1] < 0) != (w.mono[i] < 0)) ++c;
  return c / seconds;
}
}  // namespace

TEST(SoundWavTest, AClipAtPitchPointTwoPlaysFiveTimesLowerThanAtOne) {
  std::string dir = freshTempDir("wav");
  std::string wav = dir + "/out.wav";
  std::string tmp = dir + "/tmp";  // the game's temporary folder, empty again when it ends
  std::filesystem::create_directories(tmp);
  // Each command's answer is awaited before the pause that follows it, so a slow start or a
  // loaded machine cannot squeeze the two horns together.
  int toGame[2], fromGame[2];
  ASSERT_EQ(pipe(toGame), 0);
  ASSERT_EQ(pipe(fromGame), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(toGame[0], 0);
    dup2(fromGame[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    close(toGame[1]);
    close(fromGame[0]);
    setenv("TMPDIR", tmp.c_str(), 1);
    execl(RAILHAUL_BINARY, RAILHAUL_BINARY, "--headless", "--data-dir", dir.c_str(), "--audio-wav", wav.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toGame[0]);
  close(fromGame[1]);
  FILE* in = fdopen(toGame[1], "w");
  FILE* out = fdopen(fromGame[0], "r");
  std::string all;
  auto say = [&](const char* line, int waitMs) {
    std::fputs(line, in);
    std::fflush(in);
    char buf[256];
    if (std::fgets(buf, sizeof buf, out)) all += buf;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  };
  say("frames 1\n", 300);
  say("sound horn 1\n", 2500);
  say("sound horn 0.2\n", 3000);
  say("quit\n", 0);
  std::fclose(in);
  std::fclose(out);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(all, "ok\nok\nok\nok\n") << "the wave output opened (no 'silent')";
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the sound configuration is not left behind";

  Wav w;
  ASSERT_TRUE(readWav(wav, w)) << wav;
  ASSERT_GT(w.rate, 0);
  auto starts = onsets(w);
  ASSERT_GE(starts.size(), 2u);
  double normal = crossingsPerSecond(w, starts[0] + size_t(0.3 * w.rate), 0.6);
  double low = crossingsPerSecond(w, starts[1] + size_t(0.5 * w.rate), 1.2);
  ASSERT_GT(low, 0);
  EXPECT_NEAR(normal / low, 5.0, 0.75) << normal << " and " << low << " crossings a second";
  std::filesystem::remove_all(dir);
}

TEST(SoundWavTest, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
  std::string dir = freshTempDir("silent");
  std::string wav = dir + "/out.wav", kept = dir + "/kept.wav";
  std::ofstream(kept) << "the player's own file";
  struct Case {
    std::string options, says;
  };
  // No device at all; a WAV file in a folder that is not there (the log names the file and why);
  // a WAV file that could be written, behind a device that failed for another reason (no folder
  // for its configuration), whether the file was there before or not.
  const Case cases[] = {{"", "runs silent"},
                        {" --audio-wav " + dir + "/missing/out.wav",
                         "'" + dir + "/missing/out.wav' cannot be written (No such file or directory)"},
                        {" --audio-wav " + wav, "no sound device could be opened"},
                        {" --audio-wav " + kept, "no sound device could be opened"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string cmd = "printf 'sound horn\\nsound pop 2\\nsound nothing\\nquit\\n' | ALSOFT_DRIVERS=no_such_driver "
                      "TMPDIR=" + dir + "/no_temporary_folder " +
                      std::string(RAILHAUL_BINARY) + " --headless --data-dir " + dir + c.options + " > " + dir +
                      "/out.txt 2> " + dir + "/log.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir + "/out.txt"), log(dir + "/log.txt");
    std::string answers((std::istreambuf_iterator<char>(out)), {}), lines((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(answers, "ok silent\nok silent\nerror no sound clip 'nothing'\nok\n");
    size_t first = lines.find("runs silent");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(lines.find("runs silent", first + 1), std::string::npos);
    EXPECT_NE(lines.find(c.says), std::string::npos) << lines;
  }
  EXPECT_FALSE(std::filesystem::exists(wav)) << "finding out why leaves no empty file behind";
  std::ifstream keptFile(kept);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(keptFile)), {}), "the player's own file");
  std::filesystem::remove_all(dir);
}

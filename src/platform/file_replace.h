// Writing a file the game may read again: into a temporary file beside it, renamed into place
// once every byte is on disk, so that a full disk or a crash never leaves half a file behind.
#pragma once
#include <cstddef>
#include <string>

class FileReplace {
 public:
  // Opens the temporary file; a failure shows in commit(). A target that is not a regular file
  // (a device, a pipe) is written in place, as there is nothing to rename over it. A file that
  // can be made again and checks its own contents (a cache) need not wait for the disk.
  enum class Sync { Durable, CacheOnly };
  explicit FileReplace(const std::string& file, int mode = 0600, Sync sync = Sync::Durable);
  ~FileReplace();  // without a commit, the temporary file is removed and the old file kept
  FileReplace(const FileReplace&) = delete;
  FileReplace& operator=(const FileReplace&) = delete;

  // Appends bytes; once a write fails the later ones do nothing and commit() reports it.
  void write(const void* data, size_t size);
  // Flushes to disk and renames over the target. "" on success, else what went wrong.
  std::string commit();

 private:
  void fail(const std::string& what, int err);
  std::string file_, tmp_;
  int fd_ = -1;
  bool inPlace_ = false;
  Sync sync_;
  std::string error_;
};

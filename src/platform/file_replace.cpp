// Temporary file, fsync and rename; every short write and failed close is reported.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileReplace::FileReplace(const std::string& file, int mode, Sync sync) : file_(file), sync_(sync) {
  struct stat st{};
  inPlace_ = ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (inPlace_) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail("cannot open '" + file_ + "'", errno);
    return;
  }
  // The process id keeps two copies of the game that write the same file apart.
  tmp_ = file + ".part-" + std::to_string(::getpid());
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode_t(mode));
  if (fd_ < 0) fail("cannot write '" + file_ + "'", errno);
}

FileReplace::~FileReplace() {
  if (fd_ >= 0) ::close(fd_);
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

void FileReplace::fail(const std::string& what, int err) {
  if (error_.empty()) error_ = what + ": " + std::strerror(err);
}

void FileReplace::write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (error_.empty() && size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is a full disk that did not say so.
    if (n <= 0) {
      fail("cannot write '" + file_ + "'", n < 0 ? errno : ENOSPC);
      return;
    }
    p += n;
    size -= size_t(n);
  }
}

std::string FileReplace::commit() {
  if (error_.empty() && !inPlace_ && sync_ == Sync::Durable && ::fsync(fd_) != 0) fail("cannot write '" + file_ + "'", errno);
  if (fd_ >= 0) {
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail("cannot write '" + file_ + "'", errno);
  }
  if (error_.empty() && !inPlace_) {
    if (::rename(tmp_.c_str(), file_.c_str()) != 0)
      fail("cannot replace '" + file_ + "'", errno);
    else
      tmp_.clear();
  }
  return error_;
}

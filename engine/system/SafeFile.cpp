#include "engine/system/SafeFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine {

namespace {

// 64 bits a planter cannot guess; should the kernel's generator be unavailable, the
// name is merely unusual, and the exclusive create still keeps it safe.
uint64_t unpredictable() {
  uint64_t v = 0;
#ifdef __EMSCRIPTEN__
  // Its C library declares getrandom but has only getentropy (the browser's crypto).
  if (::getentropy(&v, sizeof v) == 0) return v;
#else
  if (::getrandom(&v, sizeof v, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof v)) return v;
#endif
  static std::atomic<uint64_t> counter{0};
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return (static_cast<uint64_t>(t.tv_nsec) << 20) ^ (static_cast<uint64_t>(::getpid()) << 40) ^
         static_cast<uint64_t>(t.tv_sec) ^ counter.fetch_add(0x9e3779b97f4a7c15ull);
}

bool retryable(int err) {
  return err == EINTR;
}

}  // namespace

SafeFile::SafeFile(const std::string& folder, const std::string& hint) {
  dirFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) {
    err_ = errno;
    return;
  }
  // Short enough that any target name leaves room for the rest below the limit of a name.
  const std::string stem = "." + hint.substr(0, 64);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(unpredictable()));
    std::string name = stem + suffix;
    // O_EXCL with O_CREAT never opens an existing file or a link (dangling or not).
    int fd = ::openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = name;
      return;
    }
    if (errno != EEXIST && !retryable(errno)) break;
  }
  err_ = errno;
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, temp_.c_str(), 0);
  if (dirFd_ >= 0) ::close(dirFd_);
}

bool SafeFile::fail(int err) {
  err_ = err;
  return false;
}

std::string SafeFile::error() const {
  return std::strerror(err_ ? err_ : EIO);
}

bool SafeFile::write(const void* data, size_t size) {
  if (fd_ < 0 || flushed_) return fail(EBADF);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && retryable(errno)) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SafeFile::publish(const std::string& name, bool replace) {
  if (temp_.empty() || name.empty() || name.find('/') != std::string::npos) return fail(EINVAL);
  if (!flushed_) {
    if (fd_ < 0) return fail(EBADF);
    bool synced = ::fsync(fd_) == 0;
    int err = errno;
    int closed = ::close(fd_);
    if (closed != 0 && synced) err = errno;
    fd_ = -1;
    if (!synced || closed != 0) return fail(err);
    flushed_ = true;
  }
  bool moved = false;
  if (replace) {
    moved = ::renameat(dirFd_, temp_.c_str(), dirFd_, name.c_str()) == 0;
  } else {
#ifdef RENAME_NOREPLACE
    moved = ::renameat2(dirFd_, temp_.c_str(), dirFd_, name.c_str(), RENAME_NOREPLACE) == 0;
#else
    errno = ENOSYS;  // a C library without renameat2 (Emscripten's)
#endif
    if (!moved && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace flag: a hard link fails just as atomically on an existing name.
      moved = ::linkat(dirFd_, temp_.c_str(), dirFd_, name.c_str(), 0) == 0;
      if (moved) ::unlinkat(dirFd_, temp_.c_str(), 0);
    }
  }
  // A name that is taken (EEXIST) leaves the temporary file for another name.
  if (!moved) return fail(errno);
  temp_.clear();
  // Without this, a power cut soon after could lose the rename itself. Some file
  // systems cannot flush a folder; the file is in place either way.
  ::fsync(dirFd_);
  return true;
}

bool writeFileWhole(const std::string& path, const void* data, size_t size, std::string& error) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  SafeFile file(folder, name);
  if (file.isOpen() && file.write(data, size) && file.publish(name, true)) return true;
  error = file.error();
  return false;
}

}  // namespace engine

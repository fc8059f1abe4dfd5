#include "engine/system/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/system/Log.h"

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

namespace {

// What a file of ours made with `hint` is called: the stem the constructor makes.
std::string stemFor(const std::string& hint) {
  return "." + hint.substr(0, 64);
}

constexpr size_t kSuffixLength = 1 + 16 + 4;  // ".<16 hex digits>.tmp"

bool isOurTemporary(const std::string& name, const std::string& hint) {
  if (name.size() <= kSuffixLength + 1 || name[0] != '.') return false;
  const size_t suffix = name.size() - kSuffixLength;
  if (name[suffix] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  for (size_t i = suffix + 1; i < suffix + 17; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return hint.empty() ? suffix > 1 : name.compare(0, suffix, stemFor(hint)) == 0;
}

}  // namespace

SafeFile::SafeFile(const std::string& folder, const std::string& hint) {
  dirFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) {
    err_ = errno;
    return;
  }
  // Short enough that any target name leaves room for the rest below the limit of a name.
  const std::string stem = stemFor(hint);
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

int removeLeftOverTemporaries(const std::string& folder, const std::string& hint, double olderThanSeconds) {
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;  // no folder yet: nothing was ever left in it
  const int listFd = ::dup(dirFd);
  DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!list) {
    if (listFd >= 0) ::close(listFd);
    ::close(dirFd);
    return 0;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const uid_t me = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(list)) {
    const std::string name = entry->d_name;
    if (!isOurTemporary(name, hint)) continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    const double age = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) + (now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
    if (age < olderThanSeconds) continue;
    // unlink never follows a link: should the name have become one meanwhile, only the link goes.
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(list);
  ::close(dirFd);
  if (removed > 0)
    log("removed %d temporary file%s left in %s by a write that was cut short", removed, removed == 1 ? "" : "s",
        folder.c_str());
  return removed;
}

bool readFileWhole(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The size is only a first guess: the file is read to its end whatever it says.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  bool ok = true;
  for (;;) {
    uint8_t more[16384];
    const bool full = got == out.size();
    ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (full) out.insert(out.end(), more, more + n);
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(ok ? got : 0);
  return ok;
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

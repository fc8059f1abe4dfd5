/*
 * Turns names into full paths inside two folders, an asset root and a writable folder, and refuses
 * the rest. The setters store both roots normalised and ending in a slash, which plain
 * concatenation relies on. Name lookups compare path text alone and touch no disk; an empty string
 * means refusal, and isFileExist answers false for it, so results can be passed straight on. A
 * separate path picks a default writable folder from the environment.
 */
#include "engine/system/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/system/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// An empty folder becomes "./", since back() on an empty string is undefined.
std::string withSlash(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir += '/';
  return dir;
}

// True when `p` (lexically normalised) lies inside `root`.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.lexically_normal();
  auto q = p.lexically_normal();
  auto qi = q.begin();
  // Compares whole components, so with root /g/assets/ the path /g/assets2/x fails at assets2, and
  // /g/assets/../x, normalised to /g/x, fails at x.
  for (auto ri = r.begin(); ri != r.end(); ++ri) {
    if (ri->empty()) continue;  // trailing separator
    if (qi == q.end() || *ri != *qi) return false;
    ++qi;
  }
  // Something must follow the root: the root itself is not inside, with or without its trailing
  // slash.
  return qi != q.end() && !qi->empty();
}

// A folder under the temporary folder that only this user can enter: the usual
// name when it is our own folder (closed to others again if it was opened),
// otherwise, with one log line, a fresh one for this run, since anyone may have
// made the usual name first, or planted a link there.
std::string privateTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  const std::string usual = base + "/glacette-" + std::to_string(::getuid());
  ::mkdir(usual.c_str(), 0700);
  // A link in the last component makes this open fail. Owner and mode are then checked and changed
  // through the descriptor, so they concern the very folder that was opened.
  int fd = ::open(usual.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  bool ours = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() &&
              ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
  if (fd >= 0) ::close(fd);
  if (ours) return usual;
  // mkdtemp overwrites the six X's in place and creates the folder with mode 0700.
  std::string fresh = base + "/glacette-XXXXXX";
  if (!::mkdtemp(fresh.data())) {
    log("cannot make a private writable folder in %s: %s", base.c_str(), std::strerror(errno));
    return usual;
  }
  log("refused the writable folder %s: it is not a private folder of this user; using %s", usual.c_str(),
      fresh.c_str());
  return fresh;
}

fs::path absolute(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  return ec ? fs::path(dir) : p;
}
}  // namespace

Files& Files::get() {
  static Files f;
  return f;
}

void Files::setAssetRoot(const std::string& dir) { assetRoot_ = withSlash(absolute(dir).lexically_normal().string()); }

void Files::setWritableFolder(const std::string& dir) {
  writable_ = withSlash(absolute(dir).lexically_normal().string());
  std::error_code ec;
  // A folder that already exists is no error here.
  fs::create_directories(writable_, ec);
  if (ec) log("cannot create the writable folder %s: %s", writable_.c_str(), ec.message().c_str());
}

std::string Files::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  fs::path p(name);
  if (p.is_absolute()) {
    if (inside(assetRoot_, p) || inside(writable_, p)) return p.lexically_normal().string();
    log("refused a path outside the game's folders: %s", name.c_str());
    return "";
  }
  fs::path full = fs::path(assetRoot_) / p;
  if (!inside(assetRoot_, full)) {
    log("refused a name that leaves the asset folder: %s", name.c_str());
    return "";
  }
  return full.lexically_normal().string();
}

std::string Files::writableFile(const std::string& bareName) const {
  if (bareName.empty() || bareName == "." || bareName == ".." || bareName.find('/') != std::string::npos ||
      bareName.find('\\') != std::string::npos || bareName.find('\0') != std::string::npos) {
    log("refused a file name for the writable folder: %s", bareName.c_str());
    return "";
  }
  return writable_ + bareName;
}

bool Files::isFileExist(const std::string& fullPath) const {
  std::error_code ec;
  return !fullPath.empty() && fs::is_regular_file(fullPath, ec);
}

std::string Files::defaultWritableFolder() {
  // A relative XDG_DATA_HOME is passed over as if it were unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/glacette";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/glacette";
  return privateTempFolder();
}

}  // namespace engine

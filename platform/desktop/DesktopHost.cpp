#include "DesktopHost.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeepsake = "Image_Save.png";

struct HostState {
  std::string picturesOverride;
  std::string opener = "xdg-open";
  std::vector<pid_t> openers;  // spawned and not yet reaped
};

HostState& state() {
  static HostState s;
  return s;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// The value of a user-dirs.dirs line, unquoted and unescaped as the shell would.
std::string unquote(const std::string& raw) {
  std::string v = raw;
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.pop_back();
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '\\' && i + 2 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

// A dated name that no file in `dir` has yet, for the moment `now`.
std::string datedName(time_t now, int attempt) {
  tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "Glacette %Y-%m-%d %H-%M-%S", &local);
  std::string name = stamp;
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  return name + ".png";
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves `from` to `to` unless `to` exists; false with errno EEXIST when it does.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: check, then rename (main thread only).
  if (::access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void openPicture(const std::string& path) {
  HostState& s = state();
  // An argument vector, never a shell: the path may hold spaces and quotes.
  std::vector<char*> argv{const_cast<char*>(s.opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, s.opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    engine::log("cannot show %s: %s: %s", path.c_str(), s.opener.c_str(), std::strerror(err));
    return;
  }
  s.openers.push_back(pid);
}

// The picture is asked for just before the host call and written when the frame
// is drawn; a task queued now runs after that write.
void afterThisFrame(void (*task)()) {
  engine::Engine::get().runAfterDraw(task);
}

void displayInterstitial() {
  engine::log("interstitial requested; the desktop shows none");
}

void saveImage() {
  DesktopHost::reapOpeners();
  afterThisFrame([] { DesktopHost::saveKeepsake(); });
}

void shareImage() {
  DesktopHost::reapOpeners();
  afterThisFrame([] {
    std::string saved = DesktopHost::saveKeepsake();
    if (!saved.empty()) openPicture(saved);
  });
}

}  // namespace

void DesktopHost::install() {
  engine::jni::registerHostClass(
      AppActivityClassName,
      {{"displayInterstitial", displayInterstitial}, {"saveImage", saveImage}, {"shareImage", shareImage}});
}

void DesktopHost::setPicturesFolder(const std::string& dir) {
  state().picturesOverride = dir;
}

void DesktopHost::setOpener(const std::string& argv0) {
  state().opener = argv0.empty() ? "xdg-open" : argv0;
}

std::string DesktopHost::picturesFolderFrom(const std::string& userDirs, const std::string& home) {
  std::string found;
  std::istringstream lines(userDirs);
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    static const std::string kKey = "XDG_PICTURES_DIR=";
    if (line.compare(start, kKey.size(), kKey) != 0) continue;
    found = unquote(line.substr(start + kKey.size()));  // the last one wins, as in the shell
  }
  if (found == "$HOME" || found.rfind("$HOME/", 0) == 0) return home + found.substr(5);
  if (!found.empty() && found.front() == '/') return found;
  return home + "/Pictures";
}

std::string DesktopHost::picturesFolder() {
  if (!state().picturesOverride.empty()) return state().picturesOverride;
  const std::string home = homeFolder();
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string config = xdg && *xdg == '/' ? std::string(xdg) : home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return picturesFolderFrom(text, home);
}

std::string DesktopHost::saveKeepsake() {
  const std::string source = engine::Files::get().writablePath() + kKeepsake;
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) bytes.clear();
  if (bytes.empty()) {
    engine::log("no keepsake picture to save: %s is missing or empty", source.c_str());
    return "";
  }

  const std::string folder = picturesFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::log("cannot create the pictures folder %s: %s", folder.c_str(), ec.message().c_str());
    return "";
  }

  // Written under a temporary name in the same folder, then renamed, so the
  // folder never shows half a picture.
  std::string temp = folder + "/.glacette-save-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    engine::log("cannot write into the pictures folder %s: %s", folder.c_str(), std::strerror(errno));
    return "";
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool written = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int writeErr = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    writeErr = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    engine::log("cannot write into the pictures folder %s: %s", folder.c_str(), std::strerror(writeErr));
    return "";
  }

  const time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string target = folder + "/" + datedName(now, attempt);
    if (renameNoReplace(temp, target)) {
      engine::log("keepsake picture saved as %s", target.c_str());
      engine::trace::emit("file", target + " saved");
      return target;
    }
    if (errno != EEXIST || attempt == 1000) {
      engine::log("cannot save the keepsake picture as %s: %s", target.c_str(), std::strerror(errno));
      break;
    }
  }
  ::unlink(temp.c_str());
  return "";
}

void DesktopHost::reapOpeners(bool wait) {
  auto& pids = state().openers;
  for (auto it = pids.begin(); it != pids.end();) {
    int status = 0;
    pid_t got = ::waitpid(*it, &status, wait ? 0 : WNOHANG);
    if (got == -1 && errno == EINTR) continue;
    if (got == 0) {
      ++it;  // still running
    } else {
      it = pids.erase(it);  // reaped, or not ours to reap any more
    }
  }
}

#include "DesktopHost.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"
#include "engine/system/SafeFile.h"
#include "platform/desktop/UserDirs.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeepsake = "Image_Save.png";
// What a copy into Pictures is called while it is being written.
constexpr const char* kCopyHint = "glacette-save";

struct HostState {
  std::string picturesOverride;
  std::string opener;  // none: pictures are saved but never shown
  // Viewers still running; each has a thread of its own that reaps it the moment it exits.
  std::mutex openersLock;
  std::condition_variable openersDone;
  int openersRunning = 0;
  std::vector<pid_t> unreaped;  // left for later when no reaper thread could be started
};

// Never destroyed: a reaper thread may still be waiting on a viewer when the program exits.
HostState& state() {
  static HostState* s = new HostState;
  return *s;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  // No home at all: the user's private writable folder, never a folder anyone can write to.
  std::string own = engine::Files::get().writablePath();
  if (own.size() > 1 && own.back() == '/') own.pop_back();
  return own;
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

// Waits for the viewer to exit and reaps it then: no zombie is left until some later
// call, and no SIGCHLD handler or waitpid(-1) takes the exit of a child that is not ours.
void reapWhenDone(pid_t pid) {
  HostState& s = state();
  {
    std::lock_guard<std::mutex> hold(s.openersLock);
    ++s.openersRunning;
  }
  auto reap = [pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    HostState& st = state();
    std::lock_guard<std::mutex> hold(st.openersLock);
    --st.openersRunning;
    st.openersDone.notify_all();
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    // No thread to spare: reaped by the next share instead, never waited for here
    // (some viewers stay until their window is closed).
    std::lock_guard<std::mutex> hold(s.openersLock);
    --s.openersRunning;
    s.unreaped.push_back(pid);
  }
}

void reapLeftOvers() {
  HostState& s = state();
  std::lock_guard<std::mutex> hold(s.openersLock);
  std::erase_if(s.unreaped, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void openPicture(const std::string& path) {
  HostState& s = state();
  reapLeftOvers();
  if (s.opener.empty()) {
    engine::log("saved %s; a run without a window opens no viewer", path.c_str());
    return;
  }
  // An argument vector, never a shell: the path may hold spaces and quotes.
  std::vector<char*> argv{const_cast<char*>(s.opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, s.opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    engine::log("cannot show %s: %s: %s", path.c_str(), s.opener.c_str(), std::strerror(err));
    return;
  }
  reapWhenDone(pid);
}

// What a copy did, kept for the frame's thread: the copy may run on a worker, and the
// log and trace lines it leads to are given in the frame's order, as any other.
struct KeepsakeCopy {
  std::string target;  // "" when nothing was saved
  std::string message;
};

// Copies the keepsake into the Pictures folder, whole or not at all, touching
// nothing but files: safe on any thread.
KeepsakeCopy copyKeepsake() {
  KeepsakeCopy out;
  auto fail = [&out](std::string message) {
    out.message = std::move(message);
    return out;
  };
  const std::string source = engine::Files::get().writablePath() + kKeepsake;
  std::vector<uint8_t> bytes;
  engine::readFileWhole(source, bytes);  // empty when it cannot be read
  if (bytes.empty()) return fail("no keepsake picture to save: " + source + " is missing or empty");

  const std::string folder = DesktopHost::picturesFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("cannot create the pictures folder " + folder + ": " + ec.message());

  // Written under an unpredictable temporary name beside the copy, then given a
  // name no file has yet: the folder never shows half a picture, and a link planted
  // there is never written through.
  engine::SafeFile copy(folder, kCopyHint);
  if (!copy.isOpen() || !copy.write(bytes.data(), bytes.size()))
    return fail("cannot write into the pictures folder " + folder + ": " + copy.error());
  const time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string name = datedName(now, attempt);
    if (copy.publish(name, false)) {
      out.target = folder + "/" + name;
      out.message = "keepsake picture saved as " + out.target;
      return out;
    }
    if (copy.lastError() != EEXIST || attempt == 1000)
      return fail("cannot save the keepsake picture as " + folder + "/" + name + ": " + copy.error());
  }
  return out;
}

// On the frame's thread.
std::string reportCopy(const KeepsakeCopy& copy) {
  engine::log("%s", copy.message.c_str());
  if (!copy.target.empty()) engine::trace::emit("file", copy.target + " saved");
  return copy.target;
}

// The picture is asked for just before the host call and written once the frame
// is drawn: the copy waits for that write, and is made only when it succeeded, so
// that an older keepsake left in the folder is never passed off as this one.
// The copy (a read, a write, an fsync and a rename: milliseconds) runs off the
// frame's thread where frames keep real time; the viewer opens once it is done.
// The game hears back whether the copy was made: that, not the keepsake's own
// write, is what the player is told was kept.
void saveOrShare(bool share) {
  engine::RenderTarget::whenSaved(kKeepsake, "keepsake picture", "nothing saved", [share](engine::KeepReport kept) {
    auto copy = std::make_shared<KeepsakeCopy>();
    engine::runOffFrame(
        [copy] {
          *copy = copyKeepsake();
          return !copy->target.empty();
        },
        [copy, share, kept](bool saved) {
          reportCopy(*copy);
          kept(saved);
          if (share && saved) openPicture(copy->target);
        });
  });
}

void displayInterstitial() {
  engine::debugLog("interstitial requested; the desktop shows none");
}

void saveImage() {
  saveOrShare(false);
}

void shareImage() {
  saveOrShare(true);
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
  state().opener = argv0;
}

std::string DesktopHost::picturesFolderFrom(const std::string& userDirs, const std::string& home) {
  return desktop::picturesFolderFromUserDirs(userDirs, home);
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
  return reportCopy(copyKeepsake());
}

void DesktopHost::removeLeftOvers() {
  engine::removeLeftOverTemporaries(picturesFolder(), kCopyHint);
}

void DesktopHost::waitForOpeners() {
  HostState& s = state();
  std::unique_lock<std::mutex> hold(s.openersLock);
  s.openersDone.wait(hold, [&] { return s.openersRunning == 0; });
}

// The desktop program: a window where there is a display, or a headless run on
// a virtual clock that plays a script of input (see engine/app/Script.h).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "AssetFolder.h"
#include "DemoScript.h"
#include "DesktopHost.h"
#include "app/AppShell.h"
#include "Window.h"
#include "engine/app/Engine.h"
#include "engine/app/FrameTimes.h"
#include "engine/app/Script.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "steps/frame/PictureCapture.h"

namespace {

constexpr engine::Size kDesign{768, 1024};

struct Options {
  bool headless = false;
  bool demo = false;
  bool trace = false;
  bool sound = false;
  bool muteVoice = false;
  std::string script;
  std::string shots;
  std::string assets;  // "": found beside the program, or in the build tree
  std::string writable;
  std::string frameTimes;
  long seed = -1;
  long quitAfterFrames = 0;
};

void usage(FILE* to) {
  std::fputs(
      "usage: glacette [--headless] [--demo] [--script FILE] [--shots DIR] [--trace] [--sound]\n"
      "                [--mute-voice] [--assets DIR] [--writable DIR] [--seed N] [--frame-times FILE]\n"
      "                [--quit-after-frames N] [--version] [--help]\n"
      "  --headless      run without a window, on a virtual clock (also when there is no display)\n"
      "  --demo          play the built-in demo script headless, with a screenshot of every screen\n"
      "  --script FILE   play a script of timed input (headless)\n"
      "  --shots DIR     where the script's 'shot NAME' lines write PNG screenshots (--demo: shots)\n"
      "  --sound         play sound in a headless run too (the window always does)\n"
      "  --mute-voice    do not speak the banners (sound effects and music stay)\n"
      "  --trace         print one line per scene change, host call, sound, file and log line\n"
      "  --assets DIR    where the game's images, sounds and fonts are (otherwise: installed\n"
      "                  beside the program, in ../share/glacette, or the build tree's)\n"
      "  --writable DIR  where the game writes its pictures (--demo: writable/ in the shots folder)\n"
      "  --seed N        seed the random numbers, for repeatable runs\n"
      "  --frame-times FILE  write what each frame cost as CSV (tools/frame_report.py reads it);\n"
      "                  a headless run then draws every frame and runs in real time\n"
      "  --quit-after-frames N  end cleanly after N frames have been shown\n"
      "  --version       print the version and end\n",
      to);
}

// What is wrong with a command line, as one line for the terminal; "" when it is fine.
// `--help` and `--version` answer at once and end the program.
std::string parse(int argc, char** argv, Options& o) {
  const std::pair<const char*, bool*> switches[] = {{"--headless", &o.headless},
                                                    {"--demo", &o.demo},
                                                    {"--trace", &o.trace},
                                                    {"--sound", &o.sound},
                                                    {"--mute-voice", &o.muteVoice}};
  const std::pair<const char*, std::string*> values[] = {
      {"--script", &o.script}, {"--shots", &o.shots}, {"--assets", &o.assets}, {"--writable", &o.writable},
      {"--frame-times", &o.frameTimes}};
  const std::pair<const char*, long*> numbers[] = {{"--seed", &o.seed}, {"--quit-after-frames", &o.quitAfterFrames}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool known = false;
    for (auto& [name, on] : switches)
      if (a == name) *on = known = true;
    for (auto& [name, out] : values)
      if (a == name) {
        if (i + 1 >= argc) return a + " needs a value after it";
        *out = argv[++i];
        known = true;
      }
    for (auto& [name, out] : numbers)
      if (a == name) {
        if (i + 1 >= argc) return a + " needs a whole number after it (0 to 4294967295)";
        const std::string v = argv[++i];
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(v.c_str(), &end, 10);
        // strtoull takes "-1" as a huge number; a seed wider than 32 bits would repeat another.
        if (v.empty() || v[0] < '0' || v[0] > '9' || *end || errno == ERANGE || n > 4294967295ull)
          return a + " takes a whole number from 0 to 4294967295, not '" + engine::printable(v) + "'";
        *out = static_cast<long>(n);
        known = true;
      }
    if (known) continue;
    if (a == "--help" || a == "-h") {
      usage(stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("glacette %s\n", GLACETTE_VERSION);
      std::exit(0);
    } else {
      return "unknown option " + engine::printable(a) + " (glacette --help lists them)";
    }
  }
  return "";
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The whole screen at design resolution: what the window shows and what shots save.
class FramePicture {
 public:
  FramePicture()
      : picture_(engine::Texture::create(static_cast<int>(kDesign.width), static_cast<int>(kDesign.height))) {
    picture_->retain();
  }
  ~FramePicture() { picture_->release(); }
  FramePicture(const FramePicture&) = delete;
  FramePicture& operator=(const FramePicture&) = delete;

  const engine::Texture& texture() const { return *picture_; }
  void draw(engine::Scene* scene) {
    engine::Compositor c(picture_);
    // Only what changed since the frame before is drawn again.
    c.drawFrame(scene, {0, 0, 0, 255}, &memory_);
  }

 private:
  engine::Texture* picture_;
  engine::FrameMemory memory_;
};

// A shot name becomes a file name in the shots folder, so it may not climb out of
// it, and a trace line, so it holds no control characters.
bool goodShotName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// A mistyped --assets would otherwise play a blank game and overwrite the shots
// with black pictures. Without --assets, the installed folder beside the program
// comes first, then the build tree's, for a program run where it was built.
bool chooseAssets(Options& o) {
  if (!o.assets.empty()) {
    const std::string why = desktop::whyNotTheGame(o.assets);
    if (why.empty()) return true;
    std::fprintf(stderr, "glacette: --assets %s: %s\n", engine::printable(o.assets).c_str(), why.c_str());
    return false;
  }
  const auto candidates = desktop::assetCandidates(desktop::programFolder(), GLACETTE_INSTALLED_ASSETS,
                                                   GLACETTE_BUILD_TREE_ASSETS);
  o.assets = desktop::findAssets(candidates);
  if (!o.assets.empty()) return true;
  std::string looked;
  for (const auto& dir : candidates) looked += (looked.empty() ? "" : ", ") + dir;
  std::fprintf(stderr, "glacette: cannot find the game's assets (looked in %s); name their folder with --assets DIR\n",
               engine::printable(looked).c_str());
  return false;
}

// The shots a run was asked for and could not write: the run says so once, at its
// end, and fails, instead of a line for every shot and success.
struct ShotsNotWritten {
  int asked = 0;
  int failed = 0;
  std::string firstReason;
  void fail(const std::string& reason) {
    if (failed++ == 0) firstReason = reason;
  }
};

void writeShot(const std::string& dir, const std::string& name, FramePicture& frame, ShotsNotWritten& shots) {
  engine::trace::emit("shot", name);
  if (dir.empty()) return;
  ++shots.asked;
  if (!goodShotName(name)) {
    engine::log("refused the shot name '%s'", name.c_str());
    shots.fail("the shot name '" + name + "' was refused");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    shots.fail("the folder cannot be made: " + ec.message());
    return;
  }
  // Headless runs draw only when asked: the state is the one the last frame left.
  frame.draw(engine::Engine::get().getRunningScene());
  const engine::Texture& t = frame.texture();
  std::string whyNot;
  if (!engine::writePng(dir + "/" + name + ".png", t.width(), t.height(), t.pixels(), &whyNot)) shots.fail(whyNot);
  // A screenshot is the test's work, not the player's: the next frame starts after it.
  engine::frametimes::beginFrame();
}

// Real sound in the window; headless runs stay silent (and recorded) unless asked.
void useSound(bool real) {
  engine::AudioEngine::useBackend(real ? engine::Backend::Mixer : engine::Backend::Silent);
}

int runHeadless(const Options& o) {
  std::string source;
  if (!o.script.empty()) {
    if (!readFile(o.script, source)) {
      std::fprintf(stderr, "glacette: cannot read the script %s\n", engine::printable(o.script).c_str());
      return 2;
    }
  } else {
    source = kDemoScript;
  }
  engine::ScriptParse parsed = engine::parseScript(source);
  if (!parsed.ok()) {
    std::fprintf(stderr, "glacette: %s: %s\n", o.script.empty() ? "demo" : engine::printable(o.script).c_str(),
                 engine::printable(parsed.error).c_str());
    return 2;
  }
  const std::string& shots = o.shots;
  FramePicture frame;
  engine::Engine& e = engine::Engine::get();
  // Timed runs draw every frame, as the window does, so the times are a player's.
  // and at a window's pace, so work done beside the frames gets the time it would have.
  if (engine::frametimes::enabled() || o.quitAfterFrames > 0) {
    e.setDrawHook([&frame](engine::Scene* scene) { frame.draw(scene); });
    engine::frametimes::setPaced(engine::ScriptPlayer::kFrame);
    engine::setOffFrameWorkInBackground(true);
  }
  ShotsNotWritten notWritten;
  e.mainLoop(0);
  engine::ScriptPlayer::play(parsed.commands,
                             [&](const std::string& name) { writeShot(shots, name, frame, notWritten); });
  e.setDrawHook(nullptr);
  engine::setOffFrameWorkInBackground(false);
  if (notWritten.failed == 0) return 0;
  std::fprintf(stderr, "glacette: %d of %d shots could not be written into %s: %s\n", notWritten.failed,
               notWritten.asked, engine::printable(shots).c_str(), engine::printable(notWritten.firstReason).c_str());
  return 1;
}

int runWindow(desktop::Window& window) {
  FramePicture frame;
  engine::Engine& e = engine::Engine::get();
  e.setDrawHook([&frame](engine::Scene* scene) { frame.draw(scene); });
  window.run(frame.texture());
  // The loop is left; nothing may draw into the picture from here on.
  e.setDrawHook(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const std::string wrong = parse(argc, argv, o); !wrong.empty()) {
    std::fprintf(stderr, "glacette: %s\n", wrong.c_str());
    return 2;
  }
  if (!chooseAssets(o)) return 2;
  if (o.demo && o.shots.empty()) o.shots = "shots";
  // The demo's dessert and keepsakes are pictures of a game nobody played: they go
  // beside its screenshots, never among the user's own.
  if (o.demo && o.writable.empty()) o.writable = o.shots + "/writable";
  engine::trace::setEnabled(o.trace);
  if (!o.frameTimes.empty() && !engine::frametimes::open(o.frameTimes)) return 2;
  engine::Engine::get().endAfterFrames(static_cast<unsigned long>(o.quitAfterFrames));
  if (o.seed >= 0) engine::seedRandom(static_cast<uint32_t>(o.seed));
  engine::Files::get().setAssetRoot(o.assets);
  engine::Files::get().setWritableFolder(o.writable.empty() ? engine::Files::defaultWritableFolder() : o.writable);

  // The title's pictures decode while the window opens.
  AppShell::preloadFirstScreen();
  // A script runs on the virtual clock, so it never opens a window.
  bool headless = o.headless || o.demo || !o.script.empty() || !desktop::Window::displayAvailable();
  // As on a phone, the platform makes the render view before the game launches.
  desktop::Window window;
  if (!headless && !window.open("Glacette", kDesign)) {
    engine::log("running headless");
    headless = true;
  }
  if (headless) engine::Engine::get().setRenderView(engine::RenderView::create("glacette", kDesign));
  useSound(!headless || o.sound);
  engine::AudioEngine::get().setVoiceMuted(o.muteVoice);

  // The host's side of the game's host calls: save and share the keepsake, log interstitials.
  DesktopHost::install();
  // A run nobody watches keeps its saved pictures beside the game's own, out of the user's Pictures.
  if (headless) DesktopHost::setPicturesFolder(engine::Files::get().writablePath() + "Pictures");
  // Only a window shows a shared picture: a headless run starts no program.
  if (!headless) DesktopHost::setOpener("xdg-open");
  // A write cut short by a kill leaves a hidden temporary file; the next start clears it away.
  removeLeftOverPictureWrites();
  DesktopHost::removeLeftOvers();
  AppShell app;
  engine::Engine::get().setApplication(&app);
  int rc = 1;
  if (engine::Engine::get().launch()) rc = headless ? runHeadless(o) : runWindow(window);
  engine::Engine::get().reset();
  // What the cache and the sound device hold goes too, so a clean exit is a clean leak check.
  engine::TextureCache::get().removeAllTextures();
  engine::AudioEngine::get().shutdown();
  engine::frametimes::close();
  return rc;
}

// The desktop program: a window where there is a display, or a headless run on
// a virtual clock that plays a script of input (see engine/app/Script.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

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
  std::string assets = GLACETTE_DEFAULT_ASSETS;
  std::string writable;
  std::string frameTimes;
  long seed = -1;
  long quitAfterFrames = 0;
};

void usage(FILE* to) {
  std::fputs(
      "usage: glacette [--headless] [--demo] [--script FILE] [--shots DIR] [--trace] [--sound]\n"
      "                [--mute-voice] [--assets DIR] [--writable DIR] [--seed N] [--frame-times FILE]\n"
      "                [--quit-after-frames N]\n"
      "  --headless      run without a window, on a virtual clock (also when there is no display)\n"
      "  --demo          play the built-in demo script headless, with a screenshot of every screen\n"
      "  --script FILE   play a script of timed input (headless)\n"
      "  --shots DIR     where the script's 'shot NAME' lines write PNG screenshots (--demo: shots)\n"
      "  --sound         play sound in a headless run too (the window always does)\n"
      "  --mute-voice    do not speak the banners (sound effects and music stay)\n"
      "  --trace         print one line per scene change, host call, sound, file and log line\n"
      "  --assets DIR    where the game's images, sounds and fonts are\n"
      "  --writable DIR  where the game writes its pictures (--demo: writable/ in the shots folder)\n"
      "  --seed N        seed the random numbers, for repeatable runs\n"
      "  --frame-times FILE  write what each frame cost as CSV (tools/frame_report.py reads it);\n"
      "                  a headless run then draws every frame and runs in real time\n"
      "  --quit-after-frames N  end cleanly after N frames have been shown\n",
      to);
}

bool parse(int argc, char** argv, Options& o) {
  const std::pair<const char*, bool*> switches[] = {{"--headless", &o.headless},
                                                    {"--demo", &o.demo},
                                                    {"--trace", &o.trace},
                                                    {"--sound", &o.sound},
                                                    {"--mute-voice", &o.muteVoice}};
  const std::pair<const char*, std::string*> values[] = {
      {"--script", &o.script}, {"--shots", &o.shots}, {"--assets", &o.assets}, {"--writable", &o.writable},
      {"--frame-times", &o.frameTimes}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool known = false;
    for (auto& [name, on] : switches)
      if (a == name) *on = known = true;
    for (auto& [name, out] : values)
      if (a == name) {
        if (i + 1 >= argc) return false;
        *out = argv[++i];
        known = true;
      }
    if (known) continue;
    if (a == "--seed" || a == "--quit-after-frames") {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (!end || *end || end == argv[i] || v < 0) return false;
      (a == "--seed" ? o.seed : o.quitAfterFrames) = v;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "glacette: unknown option %s\n", engine::printable(a).c_str());
      return false;
    }
  }
  return true;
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
    c.drawFrame(scene, {0, 0, 0, 255});
  }

 private:
  engine::Texture* picture_;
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
// with black pictures; the title's pictures stand for the whole set.
bool checkAssets(const Options& o, bool given) {
  std::string what = given ? "--assets " + o.assets : "the game's assets " + o.assets;
  std::error_code ec;
  if (!std::filesystem::is_directory(o.assets, ec)) {
    std::fprintf(stderr, "glacette: %s: no such folder\n", engine::printable(what).c_str());
    return false;
  }
  for (const char* name : {"MN_BG_Ipad.png", "Title.png", "MN_play.png"}) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(o.assets) / name, ec)) {
      std::fprintf(stderr, "glacette: %s: not the game's assets (it has no %s)\n", engine::printable(what).c_str(),
                   name);
      return false;
    }
  }
  return true;
}

void writeShot(const std::string& dir, const std::string& name, FramePicture& frame) {
  engine::trace::emit("shot", name);
  if (dir.empty()) return;
  if (!goodShotName(name)) {
    engine::log("refused the shot name '%s'", name.c_str());
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    engine::log("cannot make the shots folder %s: %s", dir.c_str(), ec.message().c_str());
    return;
  }
  // Headless runs draw only when asked: the state is the one the last frame left.
  frame.draw(engine::Engine::get().getRunningScene());
  const engine::Texture& t = frame.texture();
  engine::writePng(dir + "/" + name + ".png", t.width(), t.height(), t.pixels());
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
  e.mainLoop(0);
  engine::ScriptPlayer::play(parsed.commands, [&](const std::string& name) { writeShot(shots, name, frame); });
  e.setDrawHook(nullptr);
  engine::setOffFrameWorkInBackground(false);
  return 0;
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
  const std::string defaultAssets = o.assets;
  if (!parse(argc, argv, o)) {
    usage(stderr);
    return 2;
  }
  if (!checkAssets(o, o.assets != defaultAssets)) return 2;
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

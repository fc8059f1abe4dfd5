// The desktop program: a window where there is a display, or a headless run on
// a virtual clock that plays a script of input (see engine/app/Script.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "SampleApp.h"
#include "engine/app/Engine.h"
#include "engine/app/Script.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace {

struct Options {
  bool headless = false;
  bool demo = false;
  bool trace = false;
  std::string script;
  std::string shots;
  std::string assets = GLACETTE_DEFAULT_ASSETS;
  std::string writable;
  long seed = -1;
};

void usage(FILE* to) {
  std::fputs(
      "usage: glacette [--headless] [--demo] [--script FILE] [--shots DIR] [--trace]\n"
      "                [--assets DIR] [--writable DIR] [--seed N]\n"
      "  --headless      run without a window, on a virtual clock\n"
      "  --demo          play the built-in demo script\n"
      "  --script FILE   play a script of timed input (headless)\n"
      "  --shots DIR     where the script's 'shot NAME' lines write PNG screenshots\n"
      "  --trace         print one line per scene change, host call, sound, file and log line\n"
      "  --assets DIR    where the game's images, sounds and fonts are\n"
      "  --writable DIR  where the game writes its pictures\n"
      "  --seed N        seed the random numbers, for repeatable runs\n",
      to);
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--demo") o.demo = true;
    else if (a == "--trace") o.trace = true;
    else if (a == "--script") { if (!value(o.script)) return false; }
    else if (a == "--shots") { if (!value(o.shots)) return false; }
    else if (a == "--assets") { if (!value(o.assets)) return false; }
    else if (a == "--writable") { if (!value(o.writable)) return false; }
    else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.seed = std::strtol(v.c_str(), &end, 10);
      if (!end || *end) return false;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "glacette: unknown option %s\n", a.c_str());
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

int runHeadless(const Options& o) {
  std::string source;
  if (!o.script.empty()) {
    if (!readFile(o.script, source)) {
      std::fprintf(stderr, "glacette: cannot read the script %s\n", o.script.c_str());
      return 2;
    }
  } else {
    source = kSampleDemoScript;
  }
  engine::ScriptParse parsed = engine::parseScript(source);
  if (!parsed.ok()) {
    std::fprintf(stderr, "glacette: %s: %s\n", o.script.empty() ? "demo" : o.script.c_str(), parsed.error.c_str());
    return 2;
  }
  engine::Engine& e = engine::Engine::get();
  e.mainLoop(0);
  engine::ScriptPlayer::play(parsed.commands, [&](const std::string& name) {
    engine::trace::emit("shot", name + " (screenshots need the compositor)");
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage(stderr);
    return 2;
  }
  engine::trace::setEnabled(o.trace);
  if (o.seed >= 0) engine::seedRandom(static_cast<uint32_t>(o.seed));
  engine::Files::get().setAssetRoot(o.assets);
  engine::Files::get().setWritableFolder(o.writable.empty() ? engine::Files::defaultWritableFolder() : o.writable);

  // No window yet: every run is headless on the virtual clock.
  SampleApp app;
  engine::Engine::get().setApplication(&app);
  if (!engine::Engine::get().launch()) return 1;
  int rc = runHeadless(o);
  engine::Engine::get().reset();
  return rc;
}

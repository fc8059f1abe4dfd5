#include "WebHost.h"

#include <fstream>
#include <iterator>
#include <string>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"

extern "C" {
// page/library.js: share = 0 downloads, 1 shares where the browser can.
void glacette_host_keep(const char* bytes, int length, int share);
}

namespace {

constexpr const char* kKeepsake = "Image_Save.png";

// The game asks for the picture just before the host call, and it is written
// when this frame is drawn: the host reads it after that, so never an older one.
void handOver(bool share) {
  engine::Engine::get().runAfterDraw([share] {
    const std::string path = engine::Files::get().writablePath() + kKeepsake;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    if (bytes.empty()) {
      engine::log("no keepsake picture at %s to %s", path.c_str(), share ? "share" : "save");
      return;
    }
    glacette_host_keep(bytes.data(), static_cast<int>(bytes.size()), share ? 1 : 0);
  });
}

}  // namespace

void WebHost::install() {
  engine::jni::registerHostClass(
      AppActivityClassName,
      {{"displayInterstitial", [] { engine::log("interstitial requested; the page shows none"); }},
       {"saveImage", [] { handOver(false); }},
       {"shareImage", [] { handOver(true); }}});
}

#include "WebHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"
#include "engine/system/SafeFile.h"

extern "C" {
// page/library.js: share = 0 downloads, 1 shares where the browser can. Nonzero
// when the browser took the picture (a download or a share sheet started).
int glacette_host_keep(const uint8_t* bytes, int length, int share);
}

namespace {

constexpr const char* kKeepsake = "Image_Save.png";

bool keep(bool share) {
  const std::string path = engine::Files::get().writablePath() + kKeepsake;
  std::vector<uint8_t> bytes;
  if (!engine::readFileWhole(path, bytes) || bytes.empty()) {
    engine::log("no keepsake picture at %s to %s", path.c_str(), share ? "share" : "save");
    return false;
  }
  if (glacette_host_keep(bytes.data(), static_cast<int>(bytes.size()), share ? 1 : 0)) return true;
  engine::log("the browser did not take the keepsake picture to %s", share ? "share" : "save");
  return false;
}

// The game asks for the picture just before the host call, and it is written once
// this frame is drawn: the page takes it when that write has succeeded, so an
// older keepsake is never handed out as this one. The game hears back whether the
// browser took it.
void handOver(bool share) {
  engine::RenderTarget::whenSaved(kKeepsake, "keepsake picture", share ? "nothing to share" : "nothing to save",
                                  [share](engine::KeepReport kept) { kept(keep(share)); });
}

}  // namespace

void WebHost::install() {
  engine::jni::registerHostClass(
      AppActivityClassName,
      {{"displayInterstitial", [] { engine::log("interstitial requested; the page shows none"); }},
       {"saveImage", [] { handOver(false); }},
       {"shareImage", [] { handOver(true); }}});
}

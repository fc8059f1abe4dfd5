#include "platform/desktop/AssetFolder.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {

std::string programFolder() {
  // SDL reads /proc/self/exe, so a link to the program (in ~/bin, say) still
  // leads to the folder the program was installed into.
  char* base = SDL_GetBasePath();
  if (!base) return "";
  std::string dir = base;
  SDL_free(base);
  return dir;
}

std::vector<std::string> assetCandidates(const std::string& programDir, const std::string& installedRelative,
                                         const std::string& buildTree) {
  std::vector<std::string> out;
  if (!programDir.empty() && !installedRelative.empty())
    out.push_back((fs::path(programDir) / installedRelative).lexically_normal().string());
  if (!buildTree.empty()) out.push_back(fs::path(buildTree).lexically_normal().string());
  return out;
}

std::string whyNotTheGame(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "no such folder";
  // The title's pictures stand for the whole set.
  for (const char* name : {"MN_BG_Ipad.png", "Title.png", "MN_play.png"})
    if (!fs::is_regular_file(fs::path(dir) / name, ec)) return std::string("not the game's assets (it has no ") + name + ")";
  return "";
}

std::string findAssets(const std::vector<std::string>& candidates) {
  for (const std::string& dir : candidates)
    if (whyNotTheGame(dir).empty()) return dir;
  return "";
}

}  // namespace desktop

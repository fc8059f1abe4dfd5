// Where files live: the read-only asset root and the writable folder for the
// pictures the game saves. Names from the game never reach outside them.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Files {
 public:
  static Files& get();

  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const { return assetRoot_; }
  void setWritableFolder(const std::string& dir);
  // Always ends with '/', so "writable folder followed by the name" is a plain concatenation.
  const std::string& writablePath() const { return writable_; }

  // The full path of an asset name, or of a full path that lies inside the asset
  // root or the writable folder; "" (and one log line) for a name that would leave them.
  std::string fullPathForFilename(const std::string& name) const;
  // The full path for a bare file name in the writable folder; "" for anything else.
  std::string writableFile(const std::string& bareName) const;
  bool isFileExist(const std::string& fullPath) const;

  // A host that fetches the assets while the game runs (the page) says which are
  // still on their way, and a picture's size (0 x 0 for other files). Such a file
  // is not missing: the texture cache and the sound engine wait for it.
  using AwaitedLookup = std::function<bool(const std::string& fullPath, int& width, int& height)>;
  void setAwaitedLookup(AwaitedLookup lookup) { awaited_ = std::move(lookup); }
  bool awaited(const std::string& fullPath, int& width, int& height) const {
    return awaited_ && awaited_(fullPath, width, height);
  }
  bool awaited(const std::string& fullPath) const {
    int w = 0, h = 0;
    return awaited(fullPath, w, h);
  }

  // The platform's default writable folder: $XDG_DATA_HOME/glacette or ~/.local/share/glacette;
  // without a home, a private folder of the user under $TMPDIR or /tmp.
  static std::string defaultWritableFolder();

 private:
  std::string assetRoot_ = "assets/";
  std::string writable_ = "/tmp/glacette/";
  AwaitedLookup awaited_;
};

}  // namespace engine

// Textures by full path, so a picture used by many sprites is read once.
//
// Screens name the pictures they will need (preload) and those are decoded on
// background threads while the frames go on; asking for a picture that is still
// being decoded waits for it, and one not yet started is decoded at once. With
// no background threads (a web page) the queued pictures are decoded in slices
// between frames. Unused pictures stay cached until the cache outgrows its
// budget; it is trimmed when the scene changes.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct PixelData;

class TextureCache {
 public:
  static TextureCache& get();
  // An asset name or a full path inside the game's folders; null (and one log
  // line) when the file is missing or unreadable.
  Texture* addImage(const std::string& nameOrPath);
  Texture* textureForKey(const std::string& fullPath) const;
  void removeAllTextures();
  // Drops the textures no sprite uses any more.
  void removeUnusedTextures();
  void removeTextureForKey(const std::string& nameOrPath);
  size_t size() const { return textures_.size(); }

  // Starts decoding the pictures not yet cached, in the order given.
  void preload(const std::vector<std::string>& namesOrPaths);
  // Bytes of decoded pixels the cache keeps beyond what is in use; trim() drops
  // the least recently asked-for unused textures until it fits.
  void setBudget(size_t bytes) { budget_ = bytes; }
  size_t budget() const { return budget_; }
  size_t bytes() const { return bytes_; }
  void trim();
  // Waits for every picture being decoded ahead (tests).
  void finishPreloads();
  // Pictures asked for that had to be decoded on the spot, with no preload started for them.
  const std::vector<std::string>& undeclared() const { return undeclared_; }
  void clearUndeclared() { undeclared_.clear(); }

  // Pictures still on their way to a host that fetches them while the game runs
  // (Files::awaited): one asked for before it has arrived is a transparent one of
  // its size, filled in when it arrives; one named ahead is decoded once it arrives.
  // The host's word that a file it fetched is now readable.
  void arrived(const std::string& fullPath);
  // A picture that something shows has not arrived yet: the host holds the game
  // until it has, rather than show it blank.
  bool waitingForPictures() const;
  // With no background threads: a picture asked for while it is still being decoded
  // ahead is a transparent one of its size too, held for as a picture on its way,
  // and filled in when its last rows are in, rather than decoded on the spot at once.
  void setHoldForDecoding(bool on) { holdForDecoding_ = on; }
  // Finishes at once every picture held for that way: for drawing into a picture
  // that keeps what it is given (a render target), and cannot wait.
  void finishHeldDecodes();

 private:
  struct Job;
  Texture* adopt(const std::string& full, std::shared_ptr<Job> job);
  // A job decoded ahead has finished: a picture shown while it was decoding is filled in.
  void decodedAhead(const std::string& full, const std::shared_ptr<Job>& job);
  Texture* store(const std::string& full, int w, int h, std::vector<uint32_t> pixels, bool opaque);
  // A picture shown before its pixels are in: its size alone, filled by fillPlaceholder.
  Texture* storePending(const std::string& full, int w, int h);
  Texture* keep(const std::string& full, Texture* t);
  static bool fillPlaceholder(Texture* t, PixelData& data, bool opaque);
  void drop(std::unordered_map<std::string, Texture*>::iterator it);

  std::unordered_map<std::string, Texture*> textures_;
  std::unordered_map<std::string, unsigned long> lastUse_;
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
  std::vector<std::string> undeclared_;
  std::unordered_set<std::string> placeholders_;  // shown before their pixels arrived
  std::unordered_set<std::string> namedAhead_;    // named ahead before their file arrived
  std::unordered_map<std::string, std::shared_ptr<Job>> heldFor_;  // placeholders a decoding fills
  bool holdForDecoding_ = false;
  size_t bytes_ = 0;
  size_t budget_ = size_t{160} << 20;
  unsigned long uses_ = 0;
};

}  // namespace engine

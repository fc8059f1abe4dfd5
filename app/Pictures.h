// The pictures a screen will show, named ahead of it: the screen before it hands
// them to the texture cache, which decodes them while that screen still runs, so
// building the new screen never waits for the disk or the decoder.
#pragma once

#include <string>
#include <vector>

class PictureList {
 public:
  // One picture; "%s" is the flavour being made.
  PictureList& add(const std::string& pattern);
  // A numbered series: "%d" from first to last ("%s" the flavour).
  PictureList& series(const std::string& pattern, int first, int last);
  PictureList& add(const PictureList& other);
  // Hands the pictures to the texture cache to decode ahead.
  void preload() const;

  std::vector<std::string> names;
};

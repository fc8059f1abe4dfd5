/*
 * Lays numbered pictures out in a row inside a closed scroll view, whose scale alone records open
 * or closed, and maps layer points into the row for hit tests.
 */
#include "steps/frame/ThumbnailStrip.h"

#include "app/Screen.h"

using namespace engine;

namespace {
constexpr float kMargin = 15;
constexpr float kGap = 30;
constexpr float kLift = 5;
constexpr float kHeightFactor = 1.2f;
}  // namespace

std::string numberedName(const std::string& pattern, int n) {
  std::string name = pattern;
  // Only the first "%d" is filled; a pattern without one comes back unchanged.
  if (size_t at = name.find("%d"); at != std::string::npos) name.replace(at, 2, std::to_string(n));
  return name;
}

ScrollView* makeThumbnailStrip(const std::string& pattern, int count, std::vector<Sprite*>& thumbs) {
  thumbs.clear();
  float a = kMargin;  // the left edge of the next thumbnail
  float height = 0;
  for (int k = 1; k <= count; ++k) {
    Sprite* thumb = Sprite::create(numberedName(pattern, k));
    Size own = thumb->getContentSize();
    if (k == 1) height = kHeightFactor * own.height;
    thumb->setScale(screen::uniform());
    thumb->setPosition(a + own.width / 2, own.height / 2 + kLift);
    thumbs.push_back(thumb);
    a += own.width + kGap;
  }
  ScrollView* strip = ScrollView::create({screen::win().width, height});
  // Takes back the gap added after the last thumbnail: widths 100 and 100 leave a = 275, so 260; a
  // count of 0 gives 0.
  strip->setInnerSize({a - kGap + kMargin, height});
  for (Sprite* thumb : thumbs) strip->addContent(thumb);
  strip->setPosition(0, 0);
  strip->setScale(0);
  return strip;
}

bool isStripOpen(const ScrollView* strip) { return strip->getScaleX() != 0 || strip->getScaleY() != 0; }

// The thumbnails live in the strip's container, which the scroll offset moves inside the strip.
Vec2 pointAmongThumbnails(const ScrollView* strip, const Node* layer, Vec2 p) {
  // Needs an open strip: a scale of 0 cannot be inverted.
  return strip->container()->convertToNodeSpace(layer->convertToWorldSpace(p));
}

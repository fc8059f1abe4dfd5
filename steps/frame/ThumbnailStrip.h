// The strips of thumbnails the serving steps open at the bottom of the window:
// numbered pictures left to right in a horizontal scroll view, closed at first.
#pragma once

#include <string>
#include <vector>

#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"

// A file name made from a pattern with one "%d".
std::string numberedName(const std::string& pattern, int n);

// Thumbnail k (1 to count, from `pattern`) stands at x = a(k) + w(k) / 2, y = h(k) / 2 + 5,
// with a(1) = 15 and a(k + 1) = a(k) + w(k) + 30; the content is a(last) + w(last) + 15
// wide and the window the whole window wide and 1.2 times the first thumbnail's height.
// The strip sits at the window's lower-left corner, closed (scale 0); `thumbs` receives
// the thumbnails in order.
engine::ScrollView* makeThumbnailStrip(const std::string& pattern, int count, std::vector<engine::Sprite*>& thumbs);

// A strip is open while it is not scaled to nothing.
bool isStripOpen(const engine::ScrollView* strip);

// A point of `layer`'s space in the space the thumbnails stand in: the strip's own,
// less its scroll offset.
engine::Vec2 pointAmongThumbnails(const engine::ScrollView* strip, const engine::Node* layer, engine::Vec2 p);

#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Compositor.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
  return create(text, fontFile, fontSize, {}, TextHAlign::Left, TextVAlign::Top);
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                     TextHAlign hAlign, TextVAlign vAlign) {
  Label* l = createNode<Label>();
  if (!l) return nullptr;
  // Set everything before the first layout so a label is laid out once when made.
  l->text_ = text;
  l->dimensions_ = {std::max(0.f, dimensions.width), std::max(0.f, dimensions.height)};
  l->hAlign_ = hAlign;
  l->vAlign_ = vAlign;
  l->setFont(fontFile, fontSize);
  return l;
}

bool Label::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  changed();
}

void Label::setFont(const std::string& fontFile, float fontSize) {
  if (fontSet_ && fontFile == fontFile_ && fontSize == fontSize_) return;
  fontSet_ = true;
  fontFile_ = fontFile;
  fontSize_ = fontSize;
  Font* font = nullptr;
  std::string path = Files::get().fullPathForFilename(fontFile);
  if (!path.empty()) {
    font = Font::open(path, static_cast<int>(std::lround(std::max(1.f, fontSize))));
  } else if (fontFile.empty()) {
    log("a label without a font file shows nothing");
  }  // else the refused name has been logged already
  font_.reset(font);
  changed();
}

void Label::setDimensions(float width, float height) {
  Size d{std::max(0.f, width), std::max(0.f, height)};
  if (d == dimensions_) return;
  dimensions_ = d;
  changed();
}

void Label::setHorizontalAlignment(TextHAlign a) {
  if (a == hAlign_) return;
  hAlign_ = a;
  changed();
}

void Label::setVerticalAlignment(TextVAlign a) {
  if (a == vAlign_) return;
  vAlign_ = a;
  changed();
}

void Label::setColor(Color3B c) {
  if (c == getColor()) return;
  Node::setColor(c);
  colorDirty_ = true;
}

void Label::changed() {
  dirty_ = true;
  // With a full box the content size is known without laying out the text, so the
  // work waits for the next frame and a burst of changes costs one layout. Without
  // one the size is the text's, which the game may read at once.
  if (dimensions_.width > 0 && dimensions_.height > 0) {
    setContentSize(dimensions_);
  } else {
    rasterise();
  }
}

void Label::rasterise() {
  dirty_ = false;
  ++rasterCount_;
  TextCoverage text;
  if (font_ && !text_.empty()) text = font_->render(text_, static_cast<int>(std::lround(dimensions_.width)), hAlign_);

  // The box in whole pixels, so unscaled text lands on pixel boundaries and stays sharp.
  int boxW = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width)) : text.width;
  int boxH = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : text.height;
  setContentSize({dimensions_.width > 0 ? dimensions_.width : static_cast<float>(text.width),
                  dimensions_.height > 0 ? dimensions_.height : static_cast<float>(text.height)});

  // Where the text's lower-left corner goes in the box (content space, y up).
  int ox = 0, oy = 0;
  if (hAlign_ == TextHAlign::Center) ox = (boxW - text.width) / 2;
  if (hAlign_ == TextHAlign::Right) ox = boxW - text.width;
  if (vAlign_ == TextVAlign::Top) oy = boxH - text.height;
  if (vAlign_ == TextVAlign::Center) oy = (boxH - text.height) / 2;

  // Text larger than the box is cut here, once, rather than clipped in every frame:
  // the cut stays exact when the label is turned, where a screen-space clip would not.
  int x0 = std::max(0, ox), x1 = std::min(boxW, ox + text.width);
  int y0 = std::max(0, oy), y1 = std::min(boxH, oy + text.height);
  ink_ = {};
  if (!text.empty() && x1 > x0 && y1 > y0) {
    ink_.width = x1 - x0;
    ink_.height = y1 - y0;
    ink_.alpha.resize(static_cast<size_t>(ink_.width) * ink_.height);
    int firstRow = oy + text.height - y1;  // rows are stored top first
    for (int r = 0; r < ink_.height; ++r) {
      const uint8_t* src = text.alpha.data() + static_cast<size_t>(firstRow + r) * text.width + (x0 - ox);
      std::copy(src, src + ink_.width, ink_.alpha.begin() + static_cast<ptrdiff_t>(r) * ink_.width);
    }
  }
  inkOrigin_ = {static_cast<float>(x0), static_cast<float>(y0)};
  paint();
}

void Label::paint() {
  colorDirty_ = false;
  if (ink_.empty()) {
    picture_.reset();
    return;
  }
  if (!picture_ || picture_->width() != ink_.width || picture_->height() != ink_.height)
    picture_.reset(Texture::create(ink_.width, ink_.height));
  // The colour is baked in, so drawing needs no tint pass in every frame.
  Color3B c = getColor();
  uint32_t shade[256];
  for (int a = 0; a < 256; ++a) shade[a] = premultiply(c.r, c.g, c.b, static_cast<uint8_t>(a));
  uint32_t* dst = picture_->pixels();
  for (size_t i = 0; i < ink_.alpha.size(); ++i) dst[i] = shade[ink_.alpha[i]];
  picture_->pixelsChanged();
}

void Label::draw(Compositor& compositor, const Affine& world) {
  if (dirty_) rasterise();
  if (colorDirty_) paint();
  if (!picture_) return;
  compositor.drawTexture(*picture_.get(), world * Affine::translation(inkOrigin_.x, inkOrigin_.y), getOpacity());
}

}  // namespace engine

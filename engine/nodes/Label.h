// A node that shows text in a TrueType font, optionally inside a text box that
// wraps it and aligns it. Laying out text is the costly part, so it happens only
// when what the text looks like changes (text, font, size, box, alignment), never
// per frame; a new colour only recolours the picture already made.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace engine {

class Label : public Node {
 public:
  // `fontFile` is an asset name such as "fonts/Marker Felt.ttf". A missing font
  // gives an empty label that draws nothing (and one log line), never null.
  // No text box, aligned left and top, white, anchored at its centre.
  static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
  static Label* create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                       TextHAlign hAlign, TextVAlign vAlign);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  void setFont(const std::string& fontFile, float fontSize);
  const std::string& getFontFile() const { return fontFile_; }
  float getFontSize() const { return fontSize_; }
  // False when the font could not be opened.
  bool hasFont() const { return font_.get() != nullptr; }

  // The text box: text wraps at its width and is cut at its edges. A zero width
  // means no wrapping and a zero height no cut; on such an axis the label is as
  // big as its text. Its content size is the box where set, the text elsewhere.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }

  void setHorizontalAlignment(TextHAlign a);
  void setVerticalAlignment(TextVAlign a);
  TextHAlign getHorizontalAlignment() const { return hAlign_; }
  TextVAlign getVerticalAlignment() const { return vAlign_; }

  // The text colour is the node's colour.
  void setTextColor(Color3B c) { setColor(c); }
  void setColor(Color3B c) override;

  // How many times the text has been laid out since the label was made.
  int rasterCount() const { return rasterCount_; }

  void draw(Compositor& compositor, const Affine& world) override;
  bool init() override;

 private:
  void changed();
  void rasterise();
  void paint();

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 0;
  RefPtr<Font> font_;
  Size dimensions_;
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;

  bool fontSet_ = false;
  bool dirty_ = true;
  bool colorDirty_ = false;
  int rasterCount_ = 0;
  // The visible part of the text's ink, and where it sits in the content space.
  TextCoverage ink_;
  Vec2 inkOrigin_;
  RefPtr<Texture> picture_;
};

}  // namespace engine

#include "steps/frame/PictureCapture.h"

#include <vector>

#include "app/Screen.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "engine/system/SafeFile.h"

using namespace engine;

std::shared_ptr<const SaveResult> capturePicture(Node* node, const std::string& fileName,
                                                 std::initializer_list<Node*> hidden) {
  // Only the old picture of this file goes: the next load by its path reads the new one.
  TextureCache::get().removeTextureForKey(savedPicturePath(fileName));

  std::vector<bool> wasVisible;
  for (Node* n : hidden) {
    wasVisible.push_back(n->isVisible());
    n->setVisible(false);
  }
  Size win = screen::win();
  RenderTarget* picture = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
  if (picture) {
    picture->setPosition(win.width / 2, win.height / 2);
    picture->begin();
    picture->render(node);
    picture->end();
  }
  size_t i = 0;
  for (Node* n : hidden) n->setVisible(wasVisible[i++]);
  // The next step loads the dessert picture as it starts: decoded once written, it is ready then.
  return picture ? picture->saveToFile(fileName, fileName == kDessertPicture) : nullptr;
}

void removeLeftOverPictureWrites() {
  for (const char* name : {kDessertPicture, kKeepsakePicture})
    engine::removeLeftOverTemporaries(Files::get().writablePath(), name);
}

std::string savedPicturePath(const std::string& fileName) { return Files::get().writablePath() + fileName; }

// The serving steps carry the dessert from scene to scene as a picture: a node
// drawn into a window-sized off-screen picture and saved in the writable folder.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/RenderTarget.h"

// The dessert picture, written by the bowl and decorating steps, read by the next.
inline constexpr const char* kDessertPicture = "Glacette_Save.png";
// The keepsake the host saves or shares.
inline constexpr const char* kKeepsakePicture = "Image_Save.png";

// Draws `node` with all its children as they are now (its parent taken as the
// picture's lower-left corner), leaving out `hidden` while it draws, and saves the
// picture under `fileName` once the frame is drawn. The texture cache forgets the
// file's old picture, so the next load of the file by its path reads the new one. The
// result tells, once the write is done, whether the file was written (null: nothing to write).
std::shared_ptr<const engine::SaveResult> capturePicture(engine::Node* node, const std::string& fileName,
                                                         std::initializer_list<engine::Node*> hidden = {});

// Clears away the hidden temporary files that a write of these pictures, cut short
// by a kill, left in the writable folder. The platform calls it once at start.
void removeLeftOverPictureWrites();

// The full path a step loads a picture of the writable folder by.
std::string savedPicturePath(const std::string& fileName);

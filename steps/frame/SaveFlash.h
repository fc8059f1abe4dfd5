// A picture kept is answered with a camera's flash: a brief white over the whole
// screen and the shutter's sound, once the picture's file is known to be written.
// A write that fails shows nothing new (the write itself has logged why).
#pragma once

#include <memory>

#include "engine/core/Node.h"
#include "engine/nodes/RenderTarget.h"

// Adds the flash over everything of `screen`; it waits there, unseen, for `written`
// and flashes only if the file was written. It lives and ends with the screen.
void flashWhenWritten(engine::Node* screen, std::shared_ptr<const engine::SaveResult> written);

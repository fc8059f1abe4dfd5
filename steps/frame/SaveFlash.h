// A picture handed to the host is answered once the host has said what it made
// of it. Kept: a camera's flash, a brief white over the whole screen, and the
// shutter's sound. Not kept (the picture could not be written, the host could not
// copy it, or there is no host to take it): the pressed button shakes gently, as a
// head says no, with a soft sound. Neither is ever part of a picture taken later.
#pragma once

#include <memory>

#include "engine/core/Node.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"

// Adds the answer over everything of `screen`; it waits there, unseen, until
// `handed` is written and the host's outcome is known, then flashes or shakes
// `button`. It lives and ends with the screen.
void answerKeeping(engine::Node* screen, engine::Sprite* button, std::shared_ptr<const engine::SaveResult> handed);

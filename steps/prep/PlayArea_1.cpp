#include "steps/prep/PlayArea_1.h"

#include "app/Screen.h"

PlayArea_1* PlayArea_1::create() { return screen::create<PlayArea_1>(); }
engine::Scene* PlayArea_1::scene() { return screen::sceneWith<PlayArea_1>(); }

#include "steps/serve/PlayArea_8.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_8)

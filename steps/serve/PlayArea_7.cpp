#include "steps/serve/PlayArea_7.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_7)

#include "steps/serve/PlayArea_6.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_6)

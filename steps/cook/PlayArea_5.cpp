#include "steps/cook/PlayArea_5.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_5)

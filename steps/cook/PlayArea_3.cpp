#include "steps/cook/PlayArea_3.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_3)

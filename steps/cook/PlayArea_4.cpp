#include "steps/cook/PlayArea_4.h"

#include "app/Screen.h"

GLACETTE_STEP_FACTORY(PlayArea_4)

// The few values that outlive a screen: plain globals of the game, read and
// written on the main thread only. Nothing of them is saved: every launch
// starts from the initial values.
#pragma once

#include <string>

// The chosen flavour, 1 to 5 (set by the flavour selection screen).
extern int current_level;
// The chosen bowl, 1 to 9 (set by the bowl step).
extern int used_bowl;
// Set at launch on 640 x 1136 and 1136 x 640 screens.
extern bool isIPhone5;
// The host activity class, as a slash-separated class path.
extern std::string AppActivityClassName;

// The flavour name of a level, 1 to 5, the prefix of its image files; "" for any other.
const char* flavourNameFor(int level);

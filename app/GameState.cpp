#include "app/GameState.h"

int current_level = 5;
int used_bowl = 1;
bool isIPhone5 = false;
// Our own host project's activity class.
std::string AppActivityClassName = "com/glacette/game/AppActivity";

const char* flavourNameFor(int level) {
  static const char* const kNames[] = {"strawberry", "mango", "orange", "kiwi", "chocolate"};
  return level >= 1 && level <= 5 ? kNames[level - 1] : "";
}

/*
 * Walks a fixed table of screens and joins their picture lists into one JSON string, setting the
 * global current_level before each pictures() call, since that call takes no arguments, and
 * restoring it at the end.
 */
#include "AssetPlan.h"

#include <vector>

#include "app/GameState.h"
#include "app/Pictures.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/cook/PlayArea_5.h"
#include "steps/prep/PlayArea_1.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "steps/serve/PlayArea_8.h"

namespace {

// Only quotes and backslashes are escaped, so a name must hold no control characters.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Screen {
  const char* name;
  PictureList (*pictures)();
  bool perFlavour;
};

}  // namespace

std::string assetPlanJson() {
  const Screen screens[] = {
      {"MainScreen", &MainScreen::pictures, false},  {"LevelScreen", &LevelScreen::pictures, false},
      {"PlayArea_1", &PlayArea_1::pictures, true},   {"PlayArea_2", &PlayArea_2::pictures, true},
      {"PlayArea_3", &PlayArea_3::pictures, true},   {"PlayArea_4", &PlayArea_4::pictures, true},
      {"PlayArea_5", &PlayArea_5::pictures, true},   {"PlayArea_6", &PlayArea_6::pictures, true},
      {"PlayArea_7", &PlayArea_7::pictures, true},   {"PlayArea_8", &PlayArea_8::pictures, true},
  };
  const int saved = current_level;
  std::string out = "{\"screens\": [";
  bool first = true;
  for (const Screen& s : screens) {
    // Level 0 marks a screen without flavours, which runs once; the others run levels 1 to 5,
    // giving 2 + 8 * 5 = 42 entries.
    for (int level = s.perFlavour ? 1 : 0; level <= (s.perFlavour ? 5 : 0); ++level) {
      // The marker 0 never reaches current_level; such a screen is asked at level 1.
      current_level = level ? level : 1;
      // The comma precedes every entry but the first, as JSON allows no trailing one.
      out += first ? "\n" : ",\n";
      first = false;
      out += "{\"screen\": " + quoted(s.name) + ", \"flavour\": " + quoted(level ? flavourNameFor(level) : "") +
             ", \"pictures\": [";
      const PictureList list = s.pictures();
      for (size_t i = 0; i < list.names.size(); ++i) out += (i ? ", " : "") + quoted(list.names[i]);
      out += "]}";
    }
  }
  current_level = saved;
  return out + "\n]}\n";
}

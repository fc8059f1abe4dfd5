// The sounds that answer a child's actions, made by tools/sound (assets/sfx/),
// and the spoken banners made by tools/voice (assets/voice/). Each is played at
// the one place its action happens; the Button_Click.mp3 of buttons and pick-ups
// stays where it was.
#pragma once

#include <string>

namespace sfx {
inline constexpr const char* kCut = "sfx/cut.mp3";    // the knife goes through a guide
inline constexpr const char* kSwap = "sfx/swap.mp3";  // the cut pieces part
inline constexpr const char* kJuicerPress = "sfx/juicer_press.mp3";
inline constexpr const char* kJuice = "sfx/juice.mp3";
inline constexpr const char* kPourCream = "sfx/pour_cream.mp3";
inline constexpr const char* kPourJuice = "sfx/pour_juice.mp3";
inline constexpr const char* kSugar = "sfx/sugar.mp3";
inline constexpr const char* kPourMilk = "sfx/pour_milk.mp3";
inline constexpr const char* kPourVanilla = "sfx/pour_vanilla.mp3";
inline constexpr const char* kEggCrack = "sfx/egg_crack.mp3";
inline constexpr const char* kStoveOn = "sfx/stove_on.mp3";
inline constexpr const char* kWhiskLoop = "sfx/whisk_loop.mp3";  // loops while the mix turns
inline constexpr const char* kMouldFill = "sfx/mould_fill.mp3";
inline constexpr const char* kTick = "sfx/tick.mp3";
inline constexpr const char* kFreezerDone = "sfx/freezer_done.mp3";
inline constexpr const char* kBowlChange = "sfx/bowl_change.mp3";
inline constexpr const char* kScoop = "sfx/scoop.mp3";
inline constexpr const char* kScoopDrop = "sfx/scoop_drop.mp3";
inline constexpr const char* kTopping = "sfx/topping.mp3";
inline constexpr const char* kBite = "sfx/bite.mp3";
inline constexpr const char* kSparkle = "sfx/sparkle.mp3";
inline constexpr const char* kShutter = "sfx/shutter.mp3";
inline constexpr const char* kNotKept = "sfx/not_kept.mp3";  // a picture handed to the host was not kept
inline constexpr const char* kJingle = "sfx/jingle.mp3";  // a step is done: its next button appears
inline constexpr const char* kTitleWiggle = "sfx/title_wiggle.mp3";
inline constexpr const char* kNotThis = "sfx/not_this.mp3";  // a touch that does nothing here
inline constexpr const char* kHooray = "sfx/hooray.mp3";     // the bowl is eaten empty

inline constexpr const char* kAll[] = {
    kCut,         kSwap,      kJuicerPress, kJuice,     kPourCream, kPourJuice, kSugar,       kPourMilk,
    kPourVanilla, kEggCrack,  kStoveOn,     kWhiskLoop, kMouldFill, kTick,      kFreezerDone, kBowlChange,
    kScoop,       kScoopDrop, kTopping,     kBite,      kSparkle,   kShutter,   kJingle,      kTitleWiggle,
    kNotKept,     kNotThis,     kHooray,
};

// Plays one of the above once, as every action sound plays: plainly, over the music.
void play(const char* file);

// Reads the next sound of kAll that is not read yet, so none waits for its file the
// first time it plays; false once all are. One a frame keeps every frame light.
bool preloadNext();

// The spoken file of a banner text: "Tap to eat" is "voice/tap_to_eat.mp3" (lower
// case, every run of other characters one "_"), as tools/voice names them.
std::string voiceFile(const std::string& text);

// What the voice says for a banner's text in a flavour: the text itself, or, where its
// words are beyond a small child ("sift", "container", "left to right"), a line of the
// same meaning in words a four-year-old knows. The banner keeps its own text.
std::string spokenLine(const std::string& bannerText, const std::string& flavour);
}  // namespace sfx

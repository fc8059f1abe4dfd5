// Every reader of bytes from outside the game, each as one libFuzzer entry point:
// a picture in our banded layout, any PNG, a particle property list, a script of
// timed input, the desktop's user-dirs file and an MP3's frames
// (how long a voice plays). tools/fuzz.sh runs them with
// libFuzzer; the test suite replays their corpus (tests/fuzz/corpus/<name>/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Once per process: log lines go nowhere, and `folder` gets the one picture
// that sparkles are drawn with (it becomes the asset root).
void setUp(const std::string& folder);
// Lets go of the scene and the pictures the engine still holds, so that the leak check at exit sees none.
void tearDown();

int bandedPng(const uint8_t* data, size_t size);
int png(const uint8_t* data, size_t size);
int particles(const uint8_t* data, size_t size);
int script(const uint8_t* data, size_t size);
int userDirs(const uint8_t* data, size_t size);
int mp3(const uint8_t* data, size_t size);
// In Mp3Reader.cpp, with the Android build's decoder; its corpus is replayed by the Android sound tests.
int mp3Decode(const uint8_t* data, size_t size);

struct Target {
  const char* name;  // its corpus folder and its program, fuzz_<name>
  int (*run)(const uint8_t* data, size_t size);
};
const std::vector<Target>& targets();

}  // namespace fuzz

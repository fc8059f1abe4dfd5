// One libFuzzer program per reader: GLACETTE_FUZZ_TARGET names its entry in Readers.h.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/Readers.h"

namespace {
// Sets the engine up once in a scratch folder named by process id, hands each input to the chosen
// reader, and removes the folder at exit.
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code ec;
  folder = std::filesystem::temp_directory_path(ec) / ("glacette-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder, ec);
  fuzz::setUp(folder.string());
  // Registered after setUp because exit handlers run in reverse order, so tearDown still finds the
  // engine objects made there.
  std::atexit([] {
    fuzz::tearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return GLACETTE_FUZZ_TARGET(data, size);
}

/*
 * Exercises the engine's system layer against real files and captured output: name resolution, the
 * writable folder, stale temporary files, whole-file reads, seeded random numbers, script parsing
 * and log lines. The fixture points Files at two sibling folders under the system's temporary
 * directory before each test. What the engine reports is read back from logLines and traceLines,
 * which a test clears when it needs a count for one call alone. Tests that build links, folders
 * and files do so in folders named after the process id, and the steps that give an entry to
 * another user skip the rest of their test without root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Script.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/system/SafeFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class System : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = std::filesystem::temp_directory_path() / "glacette-files-test";
    Files::get().setAssetRoot((root / "assets").string());
    Files::get().setWritableFolder((root / "data").string());
  }
  std::filesystem::path root;
};

// A refused name gives an empty string, and ".." is judged by where the whole path ends up.
// "fonts/../Title.png" comes back to the asset folder and is accepted, while
// "fonts/../../secret.png" climbs one level further and is refused. An absolute path is accepted
// inside the writable folder, but data + "../assets/../../x" passes through root and assets and
// ends beside root, outside both.
TEST_F(System, NamesNeverLeaveTheGamesFolders) {
  std::string assets = (root / "assets").string() + "/";
  std::string data = (root / "data").string() + "/";
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"Title.png", assets + "Title.png"},
      {"fonts/Marker Felt.ttf", assets + "fonts/Marker Felt.ttf"},
      {"fonts/../Title.png", assets + "Title.png"},
      {"../secret.png", ""},
      {"fonts/../../secret.png", ""},
      {"/etc/passwd", ""},
      {data + "Glacette_Save.png", data + "Glacette_Save.png"},
      {data + "../assets/../../x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::get().fullPathForFilename(c.name), c.expected) << c.name;

  EXPECT_EQ(Files::get().writableFile("Image_Save.png"), data + "Image_Save.png");
  // A writable file is a bare name directly in the folder, so any separator is refused, even in
  // "a/b.png", which would stay inside.
  for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/tmp/x.png"})
    EXPECT_EQ(Files::get().writableFile(bad), "") << bad;
  EXPECT_FALSE(logLines.empty()) << "a refused name is logged";
}

// Sets environment variables (null: unset) for one scope.
class Environment {
 public:
  // Each old value is copied into a string before the change, because setenv may invalidate the
  // pointer getenv returned. A variable that was unset is kept as nullopt, so that it is unset
  // again and not left empty. List a name once only: values are restored in list order, so a
  // second entry would put back the first entry's value.
  Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (auto [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
  }
  ~Environment() {
    for (auto& [name, old] : saved_) old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// With HOME and XDG_DATA_HOME unset, the folder falls back to one under TMPDIR that carries the
// user id. The test takes that path through four states in turn: absent, ours but open to
// everyone, a link, and owned by another user. The first two must yield the usual path, the last
// two a different private folder and one log line.
TEST_F(System, WithoutAHomeTheWritableFolderIsAPrivateFolderOfTheUser) {
  namespace fs = std::filesystem;
  const fs::path tmp = root / ("tmp-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  // Declared before the environment, so it is destroyed after the variables are restored, also
  // when a skip returns early. The error_code overload keeps a failed removal from throwing out of
  // the destructor.
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{tmp};
  Environment env{{"HOME", nullptr}, {"XDG_DATA_HOME", nullptr}, {"TMPDIR", tmp.c_str()}};
  const fs::path usual = tmp / ("glacette-" + std::to_string(::getuid()));
  // lstat looks at the entry itself, so a link fails the directory check even if it leads to a
  // private folder. The mask compares only the read, write and execute bits.
  auto isPrivate = [](const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
  };

  EXPECT_EQ(Files::defaultWritableFolder(), usual.string());
  EXPECT_TRUE(isPrivate(usual.string()));
  fs::permissions(usual, fs::perms::all);
  EXPECT_EQ(Files::defaultWritableFolder(), usual.string()) << "our own folder, opened up, is closed again";
  EXPECT_TRUE(isPrivate(usual.string()));
  EXPECT_TRUE(logLines.empty());

  // A link planted under the usual name, and a folder of someone else's.
  fs::remove_all(usual);
  fs::create_directories(tmp / "elsewhere");
  fs::create_directory_symlink(tmp / "elsewhere", usual);
  // The calls above logged nothing, so the single line counted below comes from this one.
  std::string chosen = Files::defaultWritableFolder();
  EXPECT_NE(chosen, usual.string());
  EXPECT_TRUE(isPrivate(chosen)) << chosen;
  EXPECT_EQ(logLines.size(), 1u);

  // Removes the link itself and leaves the folder it leads to.
  fs::remove(usual);
  fs::create_directory(usual);
  if (::chown(usual.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a folder away";
  logLines.clear();
  chosen = Files::defaultWritableFolder();
  EXPECT_NE(chosen, usual.string());
  EXPECT_TRUE(isPrivate(chosen)) << chosen;
  EXPECT_EQ(logLines.size(), 1u);
}

// What a write cut short by a kill leaves goes at the next start; nothing else does.
TEST_F(System, OnlyOurOwnOldTemporaryFilesAreClearedAway) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("glacette-leftovers-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string hex = "0123456789abcdef";
  // Only the first entry meets every condition: leading dot, the right file name, 16 lower-case
  // hex digits, the .tmp ending, a regular file, our own, and old. The entries after it each break
  // one of these, up to the last, which is the finished picture itself.
  enum Kind { File, Link, Folder, OthersFile };
  const struct {
    std::string name;
    Kind kind;
    bool old;
    bool goes;
  } entries[] = {
      {".Image_Save.png." + hex + ".tmp", File, true, true},
      {".Image_Save.png.fedcba9876543210.tmp", File, false, false},  // a write still running
      {".Image_Save.png.aaaaaaaaaaaaaaaa.tmp", Link, true, false},
      {".Image_Save.png.bbbbbbbbbbbbbbbb.tmp", Folder, true, false},
      {".Image_Save.png.cccccccccccccccc.tmp", OthersFile, true, false},
      {".Image_Save.png.0123456789ABCDEF.tmp", File, true, false},  // we write lower case
      {".Image_Save.png.0123456789abcde.tmp", File, true, false},
      {".Image_Save.png." + hex + ".tmp.keep", File, true, false},
      {"Image_Save.png." + hex + ".tmp", File, true, false},
      {".Other.png." + hex + ".tmp", File, true, false},
      {"Image_Save.png", File, true, false},
  };
  const fs::path target = dir / "target";
  std::ofstream(target) << "someone's file";
  for (const auto& e : entries) {
    const fs::path p = dir / e.name;
    if (e.kind == Link) {
      fs::create_symlink(target, p);
    } else if (e.kind == Folder) {
      fs::create_directory(p);
    } else {
      std::ofstream(p) << "half a picture";
      if (e.kind == OthersFile && ::chown(p.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a file away";
    }
    if (e.old) {
      // The times are set on the link itself. Without AT_SYMLINK_NOFOLLOW the target would be aged
      // instead, and the link could survive merely for being new. Two minutes has to exceed the
      // default age limit, since the call below passes none.
      const timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), twoMinutesAgo, AT_SYMLINK_NOFOLLOW), 0) << e.name;
    }
  }
  logLines.clear();
  EXPECT_EQ(removeLeftOverTemporaries(dir.string(), "Image_Save.png"), 1);
  // symlink_status checks the entry without following it, so the link counts as present whatever
  // became of its target.
  for (const auto& e : entries) EXPECT_EQ(fs::exists(fs::symlink_status(dir / e.name)), !e.goes) << e.name;
  EXPECT_TRUE(fs::exists(target)) << "a link is never followed";
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("removed 1 temporary file left in"), std::string::npos) << logLines[0];

  // The stem is the writer's own: SafeFile's temporary file, once the write is cut short, is what goes.
  {
    // The SafeFile is still open when the clearing runs, and its file is brand new, so an age of 0
    // is passed to make it eligible. An empty folder afterwards shows that the half-written file
    // was the only thing there. If the writer's naming and the clearing pattern drift apart, this
    // block fails.
    fs::create_directories(dir / "cut");
    SafeFile cut((dir / "cut").string(), "Image_Save.png");
    ASSERT_TRUE(cut.isOpen());
    ASSERT_TRUE(cut.write("half", 4));
    EXPECT_EQ(removeLeftOverTemporaries((dir / "cut").string(), "Image_Save.png", 0), 1);
    EXPECT_TRUE(fs::is_empty(dir / "cut"));
  }
  EXPECT_EQ(removeLeftOverTemporaries((dir / "missing").string(), "Image_Save.png"), 0);
  fs::remove_all(dir);
}

TEST_F(System, AFileIsReadWholeWhateverItsSizeOrKind) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("glacette-read-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> bytes;
  for (size_t size : {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{1} << 20}) {
    std::string written(size, '\0');
    // The byte pattern steps by an odd number, so it takes 256 bytes to repeat and a dropped or
    // shifted byte shows. The same vector serves every size, so a read must replace the old
    // contents and not append to them.
    for (size_t i = 0; i < size; ++i) written[i] = static_cast<char>(i * 131 + size);
    // The temporary stream is closed at the end of this statement, which flushes the data before
    // the read.
    std::ofstream((dir / "f").string(), std::ios::binary) << written;
    ASSERT_TRUE(readFileWhole((dir / "f").string(), bytes)) << size;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), written) << size;
  }
  // A file whose size says nothing of what it holds is read to its end too.
  ASSERT_TRUE(readFileWhole("/proc/self/status", bytes));
  // Linux reports a size of 0 for files under /proc, so a reader that trusted the size would
  // return nothing here.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Name:"), std::string::npos);
  // Neither a missing file nor a folder leaves anything behind in the answer.
  EXPECT_FALSE(readFileWhole((dir / "missing").string(), bytes));
  // The vector still held the text of the previous read, so being empty shows that the failed call
  // cleared it.
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(readFileWhole(dir.string(), bytes));
  EXPECT_TRUE(bytes.empty());
  fs::remove_all(dir);
}

TEST_F(System, RandomWholeNumbersCoverTheInclusiveRangeAndRepeatWithASeed) {
  seedRandom(7);
  std::set<int> seen;
  std::vector<int> first;
  for (int i = 0; i < 2000; ++i) {
    int v = randomInt(400, 405);
    ASSERT_GE(v, 400);
    ASSERT_LE(v, 405);
    seen.insert(v);
    if (i < 20) first.push_back(v);
  }
  EXPECT_EQ(seen.size(), 6u) << "both ends are included";
  seedRandom(7);
  for (int v : first) EXPECT_EQ(randomInt(400, 405), v);
}

// The numbers std::mt19937 gives are fixed by the standard, but each library's
// distribution maps them its own way; these are ours, on the desktop and in a browser.
TEST_F(System, RandomNumbersFromASeedAreTheSameWithEveryStandardLibrary) {
  seedRandom(7);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(randomInt(200, 568));
  // Pins both the mapping into the range and how many generator draws each number uses; changing
  // either alters what every existing seed produces.
  EXPECT_EQ(got, (std::vector<int>{443, 240, 378, 256, 357, 440}));
  EXPECT_EQ(randomInt(5, 5), 5);
  // This range holds 2^32 values: the count overflows int and wraps to 0 in 32 unsigned bits. The
  // test only requires the call to return.
  const int whole = randomInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  (void)whole;  // the whole range is a range too: no overflow, no endless rejection
}

TEST_F(System, ScriptsParseOrSayWhichLineIsWrong) {
  ScriptParse ok = parseScript("# demo\nwait 0.5\ntap 10 20\ndrag 1 2 3 4 0.5 # swipe\nkey back\nbackground\nforeground\nshot title\n");
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.commands.size(), 7u);
  struct Bad {
    const char* source;
    const char* error;
  } bad[] = {
      {"wait", "line 1: 'wait' needs 1 number(s)"},
      {"\ntap 1", "line 2: 'tap' needs 2 number(s)"},
      {"jump 1 2", "line 1: unknown command 'jump'"},
      {"key home", "line 1: unknown key 'home'"},
      {"wait -1", "line 1: negative time"},
      {"tap 1 2 3", "line 1: unexpected '3'"},
      {"shot", "line 1: 'shot' needs a name"},
      {"wait nan", "line 1: 'wait' needs 1 number(s)"},
      // Time is capped at an hour in all, so no script runs forever.
      {"wait 1e9", "line 1: the script would run past one hour"},
      {"wait 3000\ntap 1 1\ndrag 1 1 2 2 600", "line 3: the script would run past one hour"},
      {"tap 1e300 0", "line 1: 1e+300 lies far outside the screen"},
      {"shot a\x1b[2Jb", "line 1: a shot name is printable, without control characters"},
      {"shot \x7f", "line 1: a shot name is printable, without control characters"},
  };
  for (const auto& b : bad) EXPECT_EQ(parseScript(b.source).error, b.error) << b.source;
}

TEST_F(System, LogAndTraceLinesArePrintableAndDebugLinesStayOffTheTerminal) {
  // Covers a newline, a terminal escape, a control character that takes two bytes in UTF-8 (c2 9b,
  // logged as the single code \x9b), delete, a tab and an accented letter.
  log("cannot read %s", "a\nb\x1b[31m\xc2\x9b\x7f\tc \xc3\xa9");
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0], "cannot read a\\nb\\x1b[31m\\x9b\\x7f\\tc \xc3\xa9") << "letters beyond ASCII are kept";
  trace::emit("shot", "x\ry");
  EXPECT_EQ(traceLines.back(), "0.000 shot x\\x0dy") << "one line stays one line";

  // Without a sink, log lines go to stderr, where they can be captured. Tracing goes off too, so
  // the expected text shows that the debug line was dropped.
  setLogSink(nullptr);
  trace::setEnabled(false);
  testing::internal::CaptureStderr();
  debugLog("touch ended at x %d", 1);
  log("a real problem");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "glacette: a real problem\n");
  trace::setEnabled(true);
  debugLog("Key with keycode %d released", 27);
  EXPECT_EQ(traceLines.back(), "0.000 log Key with keycode 27 released") << "the trace keeps them";
}

TEST_F(System, ScriptTimeRunsInWholeFramesAndLandsExactly) {
  runScene();
  // Half a second is 30 frames of 1/60 s, and their rounding must not add up to a visible error.
  ScriptPlayer::advance(0.5);
  EXPECT_NEAR(Engine::get().time(), 0.5, 1e-9);
  EXPECT_EQ(Engine::get().frames(), 30u);
}

}  // namespace

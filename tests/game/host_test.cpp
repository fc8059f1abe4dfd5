// The host bridge, both faces: a real Java VM running test host classes that the
// build compiles (tests/java), and the desktop host that saves and shares the
// keepsake picture.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameState.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/render/Workers.h"
#include "engine/render/Png.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "host/DemoClass.h"
#include "platform/desktop/DesktopHost.h"
#include "support/EngineFixture.h"
#include "support/FolderFixture.h"

#ifdef GLACETTE_JAVA_CLASSES
#include <jni.h>

#if defined(__SANITIZE_ADDRESS__)
// The VM lives until the process ends (it cannot be made again once destroyed),
// so what it allocated is still held at exit: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\n";
}
#endif
#endif

namespace {

namespace fs = std::filesystem;
using testing_support::EngineTest;

size_t linesWith(const std::vector<std::string>& lines, const std::string& fragment) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// Trace lines of kind "host" (log lines naming a host class are of kind "log").
[[maybe_unused]] size_t hostCalls(const std::vector<std::string>& traceLines) {
  return std::count_if(traceLines.begin(), traceLines.end(), [](const std::string& l) {
    size_t kind = l.find(' ');
    return kind != std::string::npos && l.compare(kind, 6, " host ") == 0;
  });
}

// --- real JNI ----------------------------------------------------------------------

#ifdef GLACETTE_JAVA_CLASSES

// A process can create only one VM: it is made on first use and kept for the whole run.
JavaVM* sharedVm() {
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + GLACETTE_JAVA_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr},
                              {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    void* env = nullptr;
    return JNI_CreateJavaVM(&made, &env, &args) == JNI_OK ? made : nullptr;
  }();
  return vm;
}

constexpr const char* kCounting = "com/glacette/test/CountingHost";
constexpr const char* kWithoutSave = "com/glacette/test/HostWithoutSave";
constexpr const char* kThrowing = "com/glacette/test/ThrowingHost";

// With a writable folder of its own, for the keepsake that save and share wait for.
class JavaHostTest : public testing_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    savedClass_ = AppActivityClassName;
    JavaVM* vm = sharedVm();
    ASSERT_NE(vm, nullptr) << "cannot start a Java VM with class path " << GLACETTE_JAVA_CLASSES;
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_8), JNI_OK);
    engine::jni::setJavaVM(vm);
    // The counting hosts never say whether they kept a keepsake: no call of an earlier test waits.
    DemoClass::forgetWaitingHosts();
    for (auto [cls, field] : {std::pair{kCounting, "interstitials"},
                              {kCounting, "saves"},
                              {kCounting, "shares"},
                              {kWithoutSave, "interstitials"},
                              {kWithoutSave, "shares"},
                              {kThrowing, "saves"}})
      setCount(cls, field, 0);
  }
  void TearDown() override {
    AppActivityClassName = savedClass_;
    engine::jni::setJavaVM(nullptr);
    FolderTest::TearDown();
  }

  // The keepsake as the game asks for it just before a save or share: written when the frame is drawn.
  static std::shared_ptr<const engine::SaveResult> drawKeepsake() {
    auto* canvas = engine::RenderTarget::create(4, 4);
    canvas->clear({0, 0, 255, 255});
    return canvas->saveToFile("Image_Save.png");
  }

  int count(const char* cls, const char* field) { return access(cls, field, nullptr); }
  void setCount(const char* cls, const char* field, int value) { access(cls, field, &value); }

  // The counts of CountingHost: interstitials, saves, shares.
  std::vector<int> counts() {
    return {count(kCounting, "interstitials"), count(kCounting, "saves"), count(kCounting, "shares")};
  }

  JNIEnv* env_ = nullptr;

 private:
  int access(const char* cls, const char* field, const int* write) {
    jclass c = env_->FindClass(cls);
    if (!c) {
      env_->ExceptionClear();
      ADD_FAILURE() << "test host class " << cls << " not compiled";
      return -1;
    }
    jfieldID id = env_->GetStaticFieldID(c, field, "I");
    int value = -1;
    if (!id) {
      env_->ExceptionClear();
      ADD_FAILURE() << "no static int " << field << " on " << cls;
    } else if (write) {
      env_->SetStaticIntField(c, id, *write);
    } else {
      value = env_->GetStaticIntField(c, id);
    }
    env_->DeleteLocalRef(c);
    return value;
  }
  std::string savedClass_;
};

TEST_F(JavaHostTest, EachOperationReachesItsStaticMethodOncePerCall) {
  AppActivityClassName = kCounting;
  const struct {
    void (*operation)();
    const char* hostMethod;
    std::vector<int> countsAfter;
  } calls[] = {
      {DemoClass::Show_Intertitial_Ad, "displayInterstitial", {1, 0, 0}},
      {DemoClass::saveImage, "saveImage", {1, 1, 0}},
      {DemoClass::share, "shareImage", {1, 1, 1}},
      {DemoClass::share, "shareImage", {1, 1, 2}},
      {DemoClass::Show_Intertitial_Ad, "displayInterstitial", {2, 1, 2}},
  };
  for (const auto& call : calls) {
    traceLines.clear();
    drawKeepsake();
    call.operation();
    // Save and share wait for the frame that writes the keepsake.
    advance(1.0 / 60);
    EXPECT_EQ(counts(), call.countsAfter) << call.hostMethod;
    EXPECT_EQ(linesWith(traceLines, std::string("host ") + call.hostMethod), 1u) << call.hostMethod;
    EXPECT_FALSE(engine::jni::hasPendingException());
  }
  EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(JavaHostTest, AHostWithoutSaveImageSkipsOnlyThatCall) {
  AppActivityClassName = kWithoutSave;
  drawKeepsake();
  DemoClass::saveImage();
  advance(1.0 / 60);
  EXPECT_FALSE(engine::jni::hasPendingException());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("saveImage"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find(kWithoutSave), std::string::npos) << logLines[0];
  EXPECT_EQ(hostCalls(traceLines), 0u);

  DemoClass::Show_Intertitial_Ad();
  drawKeepsake();
  DemoClass::share();
  advance(1.0 / 60);
  EXPECT_EQ(count(kWithoutSave, "interstitials"), 1);
  EXPECT_EQ(count(kWithoutSave, "shares"), 1);
  EXPECT_EQ(logLines.size(), 1u);
  EXPECT_FALSE(engine::jni::hasPendingException());
}

TEST_F(JavaHostTest, AMissingHostClassCallsNothing) {
  AppActivityClassName = "com/glacette/test/NoSuchHost";
  for (auto operation : {DemoClass::Show_Intertitial_Ad, DemoClass::saveImage, DemoClass::share}) {
    logLines.clear();
    drawKeepsake();
    operation();
    advance(1.0 / 60);
    EXPECT_FALSE(engine::jni::hasPendingException());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("com/glacette/test/NoSuchHost"), std::string::npos) << logLines[0];
  }
  EXPECT_EQ(hostCalls(traceLines), 0u);
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(JavaHostTest, AnExceptionThrownByTheHostIsClearedAndLogged) {
  AppActivityClassName = kThrowing;
  DemoClass::Show_Intertitial_Ad();
  EXPECT_FALSE(engine::jni::hasPendingException());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("no advertisement loaded"), std::string::npos) << logLines[0];
  // The VM is usable at once: the next call goes through.
  drawKeepsake();
  DemoClass::saveImage();
  advance(1.0 / 60);
  EXPECT_EQ(count(kThrowing, "saves"), 1);
}

// A Java host copies the file the moment it is called: without this call's
// keepsake on disk it must not be called at all, or an older picture goes out.
TEST_F(JavaHostTest, SaveAndShareWithoutThisCallsKeepsakeCallNothing) {
  AppActivityClassName = kCounting;
  // An earlier keepsake is on disk, but nothing was drawn for these calls.
  drawKeepsake();
  advance(1.0 / 60);
  for (auto operation : {DemoClass::saveImage, DemoClass::share}) {
    logLines.clear();
    operation();
    advance(1.0 / 60);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no keepsake picture"), std::string::npos) << logLines[0];
  }
  // This call's keepsake cannot be written: the writable folder lies under a file.
  std::ofstream(dir / "file") << "not a folder";
  engine::Files::get().setWritableFolder((dir / "file" / "data").string());
  for (auto operation : {DemoClass::saveImage, DemoClass::share}) {
    logLines.clear();
    drawKeepsake();
    operation();
    advance(1.0 / 60);
    EXPECT_EQ(linesWith(logLines, "could not be written"), 1u) << ::testing::PrintToString(logLines);
  }
  engine::Files::get().setWritableFolder((dir / "data").string());
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(hostCalls(traceLines), 0u);
}

// A Java host copies the keepsake on a thread of its own and says afterwards
// whether it kept it; each word goes to the call it answers, oldest first.
TEST_F(JavaHostTest, TheHostsWordOnEachKeepsakeReachesTheCallItAnswers) {
  using Kept = engine::SaveResult::Kept;
  AppActivityClassName = kCounting;
  auto saved = drawKeepsake();
  DemoClass::saveImage();
  advance(1.0 / 60);
  auto shared = drawKeepsake();
  DemoClass::share();
  advance(1.0 / 60);
  ASSERT_EQ(counts(), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(saved->kept(), Kept::Waiting);
  EXPECT_EQ(shared->kept(), Kept::Waiting);
  std::thread([] { DemoClass::keptByHost(false); }).join();
  EXPECT_EQ(saved->kept(), Kept::NotKept);
  EXPECT_EQ(shared->kept(), Kept::Waiting);
  std::thread([] { DemoClass::keptByHost(true); }).join();
  EXPECT_EQ(shared->kept(), Kept::Kept);
  EXPECT_TRUE(logLines.empty()) << logLines.front();
  DemoClass::keptByHost(true);
  EXPECT_EQ(linesWith(logLines, "never handed"), 1u) << "a word for no call is only logged";

  // A host without the method cannot keep anything: no word is waited for.
  AppActivityClassName = kWithoutSave;
  auto unsaved = drawKeepsake();
  DemoClass::saveImage();
  advance(1.0 / 60);
  EXPECT_EQ(unsaved->kept(), Kept::NotKept);
}

TEST_F(JavaHostTest, AThreadNotYetKnownToTheVmIsAttached) {
  AppActivityClassName = kCounting;
  std::thread other([] { DemoClass::Show_Intertitial_Ad(); });
  other.join();
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(logLines.empty()) << logLines.front();
}

#endif  // GLACETTE_JAVA_CLASSES

// --- native host classes -------------------------------------------------------------

using NativeHostClassTest = EngineTest;

TEST_F(NativeHostClassTest, OnlyRegisteredNoArgumentVoidMethodsAreFound) {
  int pings = 0;
  engine::jni::registerHostClass("test/Native", {{"ping", [&] { ++pings; }}});
  const struct {
    const char* cls;
    const char* method;
    const char* signature;
    bool found;
  } cases[] = {
      {"test/Native", "ping", "()V", true},  {"test/Native", "ping", "(I)V", false},
      {"test/Native", "ping", "()I", false}, {"test/Native", "pong", "()V", false},
      {"test/Other", "ping", "()V", false},
  };
  for (const auto& c : cases) {
    logLines.clear();
    engine::jni::StaticMethod info;
    ASSERT_EQ(engine::jni::getStaticMethodInfo(info, c.cls, c.method, c.signature), c.found)
        << c.cls << "." << c.method << c.signature;
    EXPECT_EQ(logLines.size(), c.found ? 0u : 1u) << c.cls << "." << c.method << c.signature;
    if (c.found) {
      engine::jni::callStaticVoidMethod(info);
      engine::jni::releaseClass(info);
    }
  }
  EXPECT_EQ(pings, 1);
  engine::jni::unregisterHostClass("test/Native");
}

// --- the desktop host --------------------------------------------------------------

// "Glacette 2026-12-22 23-59-07.png", or with " (2)", " (3)"... before ".png".
bool isDatedName(const std::string& name) {
  const std::string shape = "Glacette 0000-00-00 00-00-00";
  if (name.size() < shape.size() + 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i]) return false;
  std::string rest = name.substr(shape.size(), name.size() - 4 - shape.size());
  if (rest.empty()) return true;
  if (rest.size() < 4 || rest.compare(0, 2, " (") != 0 || rest.back() != ')') return false;
  return std::all_of(rest.begin() + 2, rest.end() - 1,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopHostTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root_ = fs::temp_directory_path() / ("glacette-host-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    oldWritable_ = engine::Files::get().writablePath();
    engine::Files::get().setWritableFolder((root_ / "data").string());
    // Not there yet: the host makes it. Spaces and quotes must survive the opener.
    pictures_ = root_ / "My \"Pictures\" it's";
    DesktopHost::setPicturesFolder(pictures_.string());
    DesktopHost::setOpener("true");
    DesktopHost::install();
  }
  void TearDown() override {
    DesktopHost::waitForOpeners();
    engine::jni::unregisterHostClass(AppActivityClassName);
    DesktopHost::setPicturesFolder("");
    DesktopHost::setOpener("");
    EngineTest::TearDown();
    engine::Files::get().setWritableFolder(oldWritable_);
    fs::remove_all(root_);
  }

  // The keepsake as the game makes it: drawn, and saved when the frame is drawn.
  std::shared_ptr<const engine::SaveResult> drawKeepsake(engine::Color4B colour) {
    auto* canvas = engine::RenderTarget::create(4, 4);
    canvas->clear(colour);
    return canvas->saveToFile("Image_Save.png");
  }
  static uint32_t colourOf(const fs::path& picture) {
    engine::PixelData read;
    return engine::readPng(picture.string(), read) && !read.pixels.empty() ? read.pixels[0] : 0;
  }
  // The names in the Pictures folder, sorted.
  std::vector<std::string> saved() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(pictures_, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // An opener that writes its arguments, each ended by a NUL byte, to `args`.
  fs::path recordingOpener() {
    fs::path script = root_ / "opener.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << (root_ / "args").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  fs::path root_;
  fs::path pictures_;
  std::string oldWritable_;
};

TEST_F(DesktopHostTest, TheInterstitialIsLoggedAndShowsNothing) {
  DemoClass::Show_Intertitial_Ad();
  advance(1.0 / 60);
  EXPECT_EQ(logLines, std::vector<std::string>{"interstitial requested; the desktop shows none"});
  EXPECT_TRUE(traced("host displayInterstitial"));
  EXPECT_TRUE(saved().empty());
}

TEST_F(DesktopHostTest, EverySaveCopiesTheKeepsakeUnderANewDatedName) {
  runScene();
  drawKeepsake({0, 0, 255, 255});
  DemoClass::saveImage();
  EXPECT_TRUE(traced("host saveImage"));
  advance(1.0 / 60);
  auto names = saved();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(isDatedName(names[0])) << names[0];
  const fs::path first = pictures_ / names[0];
  EXPECT_EQ(colourOf(first), 0xFF0000FFu);
  EXPECT_EQ(linesWith(logLines, first.string()), 1u);
  EXPECT_TRUE(traced("file " + first.string() + " saved"));

  drawKeepsake({255, 0, 0, 255});
  DemoClass::saveImage();
  advance(1.0 / 60);
  names = saved();
  ASSERT_EQ(names.size(), 2u);  // nothing else, no temporary file left behind
  for (auto& n : names) EXPECT_TRUE(isDatedName(n)) << n;
  EXPECT_EQ(colourOf(first), 0xFF0000FFu);
  const fs::path second = pictures_ / (names[0] == first.filename() ? names[1] : names[0]);
  EXPECT_EQ(colourOf(second), 0xFFFF0000u);
}

// An earlier game's keepsake is still in the writable folder; this call's picture
// was either never drawn or could not be written. Neither may pass the old one off as new.
TEST_F(DesktopHostTest, AnOldKeepsakeIsNeverSavedAsNew) {
  runScene();
  const fs::path opener = recordingOpener();
  DesktopHost::setOpener(opener.string());
  drawKeepsake({0, 0, 255, 255});
  advance(1.0 / 60);
  ASSERT_TRUE(fs::exists(root_ / "data" / "Image_Save.png"));

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (bool drawn : {false, true}) {
    for (auto operation : {DemoClass::saveImage, DemoClass::share}) {
      SCOPED_TRACE(drawn ? "drawn, but the disk is full" : "not drawn");
      logLines.clear();
      if (drawn) {
        // Noise does not compress: far bigger than the old keepsake, so only the new write meets the limit.
        auto* canvas = engine::RenderTarget::create(256, 256);
        std::mt19937 rng(7);
        uint32_t* px = canvas->getTexture()->pixels();
        for (int i = 0; i < 256 * 256; ++i) px[i] = rng() | 0xff000000u;
        canvas->saveToFile("Image_Save.png");
      }
      operation();
      // A file size limit fails the write even for root, as a full disk would.
      struct rlimit tiny = old;
      tiny.rlim_cur = 4096;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
      advance(1.0 / 60);
      ::setrlimit(RLIMIT_FSIZE, &old);
      EXPECT_EQ(linesWith(logLines, "nothing saved"), 1u) << (logLines.empty() ? "" : logLines.back());
    }
  }
  std::signal(SIGXFSZ, oldHandler);
  DesktopHost::waitForOpeners();
  EXPECT_TRUE(saved().empty());
  EXPECT_FALSE(fs::exists(root_ / "args"));
  EXPECT_EQ(colourOf(root_ / "data" / "Image_Save.png"), 0xFF0000FFu) << "the old keepsake is whole";
}

// The game is told what the copy into Pictures did, not what the keepsake's own write did.
TEST_F(DesktopHostTest, TheGameHearsWhetherTheCopyWasMade) {
  using Kept = engine::SaveResult::Kept;
  runScene();
  std::ofstream(root_ / "file") << "not a folder";
  const struct {
    const char* name;
    fs::path pictures;
    Kept expected;
  } cases[] = {
      {"copied", pictures_, Kept::Kept},
      {"no Pictures folder can be made", root_ / "file" / "Pictures", Kept::NotKept},
  };
  for (const auto& c : cases) {
    for (auto operation : {DemoClass::saveImage, DemoClass::share}) {
      SCOPED_TRACE(c.name);
      DesktopHost::setPicturesFolder(c.pictures.string());
      auto result = drawKeepsake({0, 0, 255, 255});
      operation();
      EXPECT_EQ(result->kept(), Kept::Waiting);
      advance(1.0 / 60);
      EXPECT_EQ(result->state(), engine::SaveResult::State::Written);
      EXPECT_EQ(result->kept(), c.expected);
    }
  }
}

TEST_F(DesktopHostTest, WithoutAKeepsakeNothingIsSavedOrOpened) {
  const fs::path opener = recordingOpener();
  DesktopHost::setOpener(opener.string());
  for (auto operation : {DemoClass::saveImage, DemoClass::share}) {
    logLines.clear();
    operation();
    advance(1.0 / 60);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Image_Save.png"), std::string::npos) << logLines[0];
  }
  DesktopHost::waitForOpeners();
  EXPECT_TRUE(saved().empty());
  EXPECT_FALSE(fs::exists(root_ / "args"));
}

TEST_F(DesktopHostTest, ShareOpensTheSavedPictureWithThePathAsOneArgument) {
  runScene();
  DesktopHost::setOpener(recordingOpener().string());
  drawKeepsake({0, 255, 0, 255});
  DemoClass::share();
  EXPECT_TRUE(traced("host shareImage"));
  advance(1.0 / 60);
  DesktopHost::waitForOpeners();
  auto names = saved();
  ASSERT_EQ(names.size(), 1u);
  const fs::path picture = pictures_ / names[0];
  EXPECT_EQ(colourOf(picture), 0xFF00FF00u);
  EXPECT_EQ(readFile(root_ / "args"), picture.string() + '\0');
}

// Children of this process: all of them, or only those that have exited and wait
// to be reaped.
int children(bool zombiesOnly) {
  int found = 0;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (!std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    found += parent == ::getpid() && (state == 'Z' || !zombiesOnly);
  }
  return found;
}

TEST_F(DesktopHostTest, TheViewerIsReapedAsSoonAsItExits) {
  runScene();
  DesktopHost::setOpener(recordingOpener().string());
  drawKeepsake({0, 255, 0, 255});
  DemoClass::share();
  advance(1.0 / 60);
  ASSERT_EQ(saved().size(), 1u);
  // No further save comes to collect it: it must go on its own, whatever the game does meanwhile.
  // First the viewer must have run (it may start a moment after the picture is in
  // Pictures, and a look before that finds no child at all); then it must be gone
  // altogether: a viewer still running is no zombie yet, but may become one the
  // moment after a look that finds none.
  for (int i = 0; i < 1000 && !fs::exists(root_ / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(root_ / "args")) << "the viewer never ran";
  for (int i = 0; i < 1000 && children(false) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(children(true), 0);
  EXPECT_EQ(children(false), 0);
}

TEST_F(DesktopHostTest, AMissingOpenerIsLoggedAndThePictureStillSaved) {
  runScene();
  DesktopHost::setOpener("glacette-no-such-opener");
  drawKeepsake({0, 255, 0, 255});
  DemoClass::share();
  advance(1.0 / 60);
  EXPECT_EQ(saved().size(), 1u);
  EXPECT_EQ(linesWith(logLines, "glacette-no-such-opener"), 1u);
}

TEST_F(DesktopHostTest, SaveTakesThePictureAskedForInTheSameFrame) {
  runScene();
  auto* canvas = engine::RenderTarget::create(4, 4);
  canvas->retain();
  canvas->clear({0, 0, 255, 255});
  canvas->saveToFile("Image_Save.png");
  advance(1.0 / 60);  // the previous keepsake, blue

  canvas->clear({255, 0, 0, 255});
  canvas->saveToFile("Image_Save.png");
  DemoClass::saveImage();
  advance(1.0 / 60);
  canvas->release();

  auto names = saved();
  ASSERT_EQ(names.size(), 1u);
  engine::PixelData copy;
  ASSERT_TRUE(engine::readPng((pictures_ / names[0]).string(), copy));
  ASSERT_EQ(copy.pixels.size(), 16u);
  EXPECT_EQ(copy.pixels[0], 0xFFFF0000u);  // red: this frame's picture
}

// Frames in real time: the copy is made beside them, and what follows it (the log
// line, the trace, the viewer) comes on the frame's thread once the copy is whole.
TEST_F(DesktopHostTest, BesideRealTimeFramesTheViewerOpensOnlyOnTheFinishedCopy) {
  runScene();
  const fs::path opener = root_ / "opener.sh";
  // Records its argument only if the file is already there in full.
  std::ofstream(opener) << "#!/bin/sh\n[ -s \"$1\" ] && printf '%s\\0' \"$@\" > '" << (root_ / "args").string()
                        << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  DesktopHost::setOpener(opener.string());
  engine::setOffFrameWorkInBackground(true);
  drawKeepsake({0, 255, 0, 255});
  DemoClass::share();
  for (int i = 0; i < 600 && !traced(" saved"); ++i) {
    advance(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine::setOffFrameWorkInBackground(false);
  DesktopHost::waitForOpeners();
  auto names = saved();
  ASSERT_EQ(names.size(), 1u);
  const fs::path picture = pictures_ / names[0];
  EXPECT_EQ(colourOf(picture), 0xFF00FF00u);
  EXPECT_EQ(linesWith(logLines, picture.string()), 1u);
  EXPECT_TRUE(traced("file " + picture.string() + " saved"));
  EXPECT_EQ(readFile(root_ / "args"), picture.string() + '\0');
}

TEST_F(DesktopHostTest, ThePicturesFolderComesFromTheUserDirsFile) {
  const struct {
    const char* userDirs;
    const char* expected;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/u/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"# XDG_PICTURES_DIR=\"/srv/photos\"\n", "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/pics\"\n", "/home/u/Pictures"},
      {"", "/home/u/Pictures"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopHost::picturesFolderFrom(c.userDirs, "/home/u"), c.expected) << c.userDirs;

  // The real lookup reads $XDG_CONFIG_HOME/user-dirs.dirs.
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = oldConfig ? oldConfig : "";
  fs::create_directories(root_ / "config");
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root_ / "shots").string() << "\"\n";
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  DesktopHost::setPicturesFolder("");
  EXPECT_EQ(DesktopHost::picturesFolder(), (root_ / "shots").string());
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

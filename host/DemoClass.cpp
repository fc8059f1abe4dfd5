#include "host/DemoClass.h"

#include <deque>
#include <mutex>
#include <string_view>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"

namespace {

// Nothing is cached: the host may come and go between calls. A failed lookup has
// already written its log line, and the game carries on either way.
bool callHost(const char* method) {
  engine::jni::StaticMethod info;
  if (!engine::jni::getStaticMethodInfo(info, AppActivityClassName.c_str(), method, "()V")) return false;
  engine::trace::emit("host", method);
  engine::jni::callStaticVoidMethod(info);
  engine::jni::releaseClass(info);
  return true;
}

// Java hosts called with a keepsake that have not yet said whether they kept it, oldest first.
struct WaitingHosts {
  std::mutex lock;
  std::deque<engine::KeepReport> reports;
};
WaitingHosts& waitingHosts() {
  static WaitingHosts w;
  return w;
}

// The keepsake picture the host takes from the writable folder.
constexpr const char* kKeepsake = "Image_Save.png";

// The keepsake is asked for just before the call and written once this frame is
// drawn. A Java host copies the file the moment it is called, so it is called
// only once this call's picture is written, and not at all when it was not: an
// older keepsake left in the folder must never go out as this one. It says later,
// through keptByHost, whether it kept the picture. A native host is called at once
// and takes the write's result, and reports its outcome, itself.
void callHostWithKeepsake(const char* method) {
  if (!engine::jni::javaVM()) {
    callHost(method);
    return;
  }
  const bool sharing = std::string_view(method) == "shareImage";
  engine::RenderTarget::whenSaved(
      kKeepsake, "keepsake picture", sharing ? "shareImage not called" : "saveImage not called",
      [method](engine::KeepReport kept) {
        WaitingHosts& w = waitingHosts();
        // Waiting before the call: a host may answer within it.
        {
          std::lock_guard<std::mutex> hold(w.lock);
          w.reports.push_back(kept);
        }
        if (callHost(method)) return;
        // No host to answer: this call's report is the newest one waiting.
        std::lock_guard<std::mutex> hold(w.lock);
        if (!w.reports.empty()) w.reports.pop_back();
        kept(false);
      });
}

}  // namespace

void DemoClass::Show_Intertitial_Ad() {
  callHost("displayInterstitial");
}

void DemoClass::saveImage() {
  callHostWithKeepsake("saveImage");
}

void DemoClass::share() {
  callHostWithKeepsake("shareImage");
}

void DemoClass::keptByHost(bool kept) {
  WaitingHosts& w = waitingHosts();
  std::unique_lock<std::mutex> hold(w.lock);
  if (w.reports.empty()) {
    hold.unlock();
    engine::log("the host reported a keepsake %s that it was never handed", kept ? "kept" : "not kept");
    return;
  }
  engine::KeepReport report = w.reports.front();
  w.reports.pop_front();
  hold.unlock();
  report(kept);
}

void DemoClass::forgetWaitingHosts() {
  std::deque<engine::KeepReport> dropped;
  {
    std::lock_guard<std::mutex> hold(waitingHosts().lock);
    dropped.swap(waitingHosts().reports);
  }
}

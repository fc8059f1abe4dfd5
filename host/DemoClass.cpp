#include "host/DemoClass.h"

#include <memory>
#include <utility>

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"

namespace {

// Nothing is cached: the host may come and go between calls. A failed lookup has
// already written its log line, and the game carries on either way.
void callHost(const char* method) {
  engine::jni::StaticMethod info;
  if (!engine::jni::getStaticMethodInfo(info, AppActivityClassName.c_str(), method, "()V")) return;
  engine::trace::emit("host", method);
  engine::jni::callStaticVoidMethod(info);
  engine::jni::releaseClass(info);
}

// The keepsake picture the host takes from the writable folder.
constexpr const char* kKeepsake = "Image_Save.png";

void callOnceWritten(const char* method, std::shared_ptr<const engine::SaveResult> write) {
  engine::Engine::get().runAfterDraw([method, write] {
    switch (write->state()) {
      case engine::SaveResult::State::Pending:
        callOnceWritten(method, write);  // still being written: look again after the next frame
        return;
      case engine::SaveResult::State::Failed:
        engine::log("the keepsake picture %s could not be written; %s not called", kKeepsake, method);
        return;
      case engine::SaveResult::State::Written:
        callHost(method);
        return;
    }
  });
}

// The keepsake is asked for just before the call and written once this frame is
// drawn. A Java host copies the file the moment it is called, so it is called
// only once this call's picture is written, and not at all when it was not: an
// older keepsake left in the folder must never go out as this one. A native host
// is called at once and takes the write's result itself.
void callHostWithKeepsake(const char* method) {
  if (!engine::jni::javaVM()) {
    callHost(method);
    return;
  }
  auto write = engine::RenderTarget::takeSaveResult(kKeepsake);
  if (!write) {
    engine::log("no keepsake picture %s was drawn for this call; %s not called", kKeepsake, method);
    return;
  }
  callOnceWritten(method, std::move(write));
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

#include "host/DemoClass.h"

#include <string_view>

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
  const bool sharing = std::string_view(method) == "shareImage";
  engine::RenderTarget::whenSaved(kKeepsake, "keepsake picture", sharing ? "shareImage not called" : "saveImage not called",
                                  [method] { callHost(method); });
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

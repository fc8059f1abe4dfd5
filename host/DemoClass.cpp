#include "host/DemoClass.h"

#include "app/GameState.h"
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

}  // namespace

void DemoClass::Show_Intertitial_Ad() {
  callHost("displayInterstitial");
}

void DemoClass::saveImage() {
  callHost("saveImage");
}

void DemoClass::share() {
  callHost("shareImage");
}

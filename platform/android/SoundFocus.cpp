#include "platform/android/SoundFocus.h"

#ifdef GLACETTE_AAUDIO
#include "engine/audio/AAudioBackend.h"
#endif

namespace android_face {

namespace {

// Any thread may call it: the focus listener runs on the interface thread, and
// holding the sound touches only the sound device, never the game.
void nativeFocus(JNIEnv*, jclass, jboolean has) {
#ifdef GLACETTE_AAUDIO
  engine::AAudioBackend::hold(engine::AAudioBackend::Hold::Focus, has == JNI_FALSE);
#else
  (void)has;
#endif
}

}  // namespace

void registerSoundFocus(JNIEnv* env) {
  jclass focus = env->FindClass("com/glacette/game/SoundFocus");
  if (!focus) {
    env->ExceptionClear();
    return;
  }
  const JNINativeMethod methods[] = {
      {const_cast<char*>("nativeFocus"), const_cast<char*>("(Z)V"), reinterpret_cast<void*>(nativeFocus)}};
  if (env->RegisterNatives(focus, methods, 1) != JNI_OK) env->ExceptionClear();
  env->DeleteLocalRef(focus);
}

}  // namespace android_face

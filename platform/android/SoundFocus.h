// The audio focus, told by the activity's SoundFocus class: while a call or
// another app has it, the game's sound holds still.
#pragma once

#include <jni.h>

namespace android_face {

// Registers SoundFocus.nativeFocus(boolean) when the class is there (a host
// without it plays without focus handling).
void registerSoundFocus(JNIEnv* env);

}  // namespace android_face

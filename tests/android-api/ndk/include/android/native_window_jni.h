/* A stand-in for the NDK's <android/native_window_jni.h> (see native_window.h):
 * ANativeWindow_fromSurface, in the NDK since API level 9. */
#pragma once

#include <android/native_window.h>
#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface);

#ifdef __cplusplus
}
#endif

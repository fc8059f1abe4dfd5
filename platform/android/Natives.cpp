// The library's face to its host activity: JNI_OnLoad hands the Java VM to the
// engine and registers the natives of the activity class. The game is
// single-threaded, so the thread that starts it is the game's thread, and a
// native called on any other thread is refused with one log line: obeying it
// would race the frame that is running. The one exception is nativeKept, the
// host's word on a keepsake it copied on a thread of its own: it only leaves a
// note for the game's next frame.
#include <android/native_window_jni.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/GameState.h"
#include "host/DemoClass.h"
#include "engine/system/Jni.h"
#include "engine/system/Log.h"
#include "platform/android/NativeGame.h"
#include "platform/android/SoundFocus.h"
#include "steps/frame/PictureCapture.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

using android_face::NativeGame;
using android_face::TouchPhase;

// More fingers than any screen reports in one event means a broken caller.
constexpr jsize kMostFingers = 64;

// The thread that started the running game; none before start and after stop.
// Read by every thread that calls in, so that a wrong one is told apart safely.
std::atomic<std::thread::id> gGameThread;

// True on the game's thread; otherwise one log line and false. Before start
// there is no game's thread, and nothing to obey.
bool onGameThread(const char* native) {
  const std::thread::id game = gGameThread.load();
  if (game == std::thread::id{}) {
    engine::log("android: %s before the game was started; ignored", native);
    return false;
  }
  if (std::this_thread::get_id() != game) {
    engine::log("android: %s called off the game's thread; ignored", native);
    return false;
  }
  return true;
}

std::string stringFrom(JNIEnv* env, jstring s) {
  if (!s) return "";
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return "";
  std::string out = chars;
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

jboolean nativeStart(JNIEnv* env, jclass, jstring assets, jstring writable, jint width, jint height) {
  // The caller claims the game for its thread, or finds it taken.
  std::thread::id none;
  if (!gGameThread.compare_exchange_strong(none, std::this_thread::get_id())) {
    engine::log("android: nativeStart while the game runs; ignored");
    return JNI_FALSE;
  }
  DemoClass::forgetWaitingHosts();
  if (NativeGame::get().start(stringFrom(env, assets), stringFrom(env, writable), width, height)) {
    // The writable folder is known now, and nothing has been written into it yet.
    removeLeftOverPictureWrites();
    return JNI_TRUE;
  }
  gGameThread.store(std::thread::id{});
  return JNI_FALSE;
}

jboolean nativeFrame(JNIEnv*, jclass, jdouble seconds) {
  if (!onGameThread("nativeFrame")) return JNI_FALSE;
  return NativeGame::get().frame(seconds) ? JNI_TRUE : JNI_FALSE;
}

void touches(JNIEnv* env, const char* native, TouchPhase phase, jintArray ids, jfloatArray positions) {
  if (!onGameThread(native)) return;
  const jsize n = ids ? env->GetArrayLength(ids) : 0;
  if (n == 0 || n > kMostFingers || !positions || env->GetArrayLength(positions) != 2 * n) {
    engine::log("android: %s needs 1 to %d ids and two coordinates for each; ignored", native,
                static_cast<int>(kMostFingers));
    return;
  }
  std::vector<jint> id(static_cast<size_t>(n));
  std::vector<jfloat> xy(static_cast<size_t>(2 * n));
  env->GetIntArrayRegion(ids, 0, n, id.data());
  env->GetFloatArrayRegion(positions, 0, 2 * n, xy.data());
  if (!std::all_of(xy.begin(), xy.end(), [](jfloat v) { return std::isfinite(v); })) {
    engine::log("android: %s with a position that is not a number; ignored", native);
    return;
  }
  std::vector<std::pair<int, engine::Vec2>> list;
  list.reserve(id.size());
  for (size_t i = 0; i < id.size(); ++i) list.emplace_back(id[i], engine::Vec2{xy[2 * i], xy[2 * i + 1]});
  NativeGame::get().touches(phase, list);
}

void nativeTouchesBegan(JNIEnv* env, jclass, jintArray ids, jfloatArray xy) {
  touches(env, "nativeTouchesBegan", TouchPhase::Began, ids, xy);
}
void nativeTouchesMoved(JNIEnv* env, jclass, jintArray ids, jfloatArray xy) {
  touches(env, "nativeTouchesMoved", TouchPhase::Moved, ids, xy);
}
void nativeTouchesEnded(JNIEnv* env, jclass, jintArray ids, jfloatArray xy) {
  touches(env, "nativeTouchesEnded", TouchPhase::Ended, ids, xy);
}
void nativeTouchesCancelled(JNIEnv* env, jclass, jintArray ids, jfloatArray xy) {
  touches(env, "nativeTouchesCancelled", TouchPhase::Cancelled, ids, xy);
}

void nativeBackKey(JNIEnv*, jclass) {
  if (onGameThread("nativeBackKey")) NativeGame::get().backKey();
}

void nativePause(JNIEnv*, jclass) {
  if (onGameThread("nativePause")) NativeGame::get().pause();
}

void nativeResume(JNIEnv*, jclass) {
  if (onGameThread("nativeResume")) NativeGame::get().resume();
}

void nativeStop(JNIEnv*, jclass) {
  if (!onGameThread("nativeStop")) return;
  NativeGame::get().stop();
  DemoClass::forgetWaitingHosts();
  gGameThread.store(std::thread::id{});
}

// The view's size and insets; `viewport` (four ints) receives where the picture
// shows: x, y, width, height in view pixels, the rectangle the activity lays the
// surface out in.
jboolean nativeLayout(JNIEnv* env, jclass, jint width, jint height, jint left, jint top, jint right, jint bottom,
                      jintArray viewport) {
  if (!onGameThread("nativeLayout")) return JNI_FALSE;
  if (!viewport || env->GetArrayLength(viewport) != 4) {
    engine::log("android: nativeLayout needs an array of four ints; ignored");
    return JNI_FALSE;
  }
  engine::Rect r = NativeGame::get().layout(width, height, {left, top, right, bottom});
  if (r.size.width <= 0 || r.size.height <= 0) return JNI_FALSE;
  const jint out[4] = {static_cast<jint>(r.origin.x), static_cast<jint>(r.origin.y), static_cast<jint>(r.size.width),
                       static_cast<jint>(r.size.height)};
  env->SetIntArrayRegion(viewport, 0, 4, out);
  return JNI_TRUE;
}

// Whether saveImage or shareImage kept the keepsake it was handed; any thread.
void nativeKept(JNIEnv*, jclass, jboolean kept) {
  DemoClass::keptByHost(kept == JNI_TRUE);
}

// The surface frames are shown in, or null once it is gone.
void nativeSurface(JNIEnv* env, jclass, jobject surface) {
  if (!onGameThread("nativeSurface")) return;
  ANativeWindow* window = surface ? ANativeWindow_fromSurface(env, surface) : nullptr;
  if (surface && !window) engine::log("android: the surface has no window; nothing is shown");
  NativeGame::get().setWindow(window);
  // The game took its own reference.
  if (window) ANativeWindow_release(window);
}

template <class F>
JNINativeMethod native(const char* name, const char* signature, F* function) {
  return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(function)};
}

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
#ifdef __ANDROID__
  engine::setLogSink([](const std::string& line) { __android_log_write(ANDROID_LOG_INFO, "glacette", line.c_str()); });
#endif
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  // Found through the loader of the class that loads the library: the activity's own.
  jclass activity = env->FindClass(AppActivityClassName.c_str());
  if (!activity) {
    env->ExceptionClear();
    engine::log("android: the host class %s is missing; the library cannot load", AppActivityClassName.c_str());
    return JNI_ERR;
  }
  const JNINativeMethod methods[] = {
      native("nativeStart", "(Ljava/lang/String;Ljava/lang/String;II)Z", nativeStart),
      native("nativeFrame", "(D)Z", nativeFrame),
      native("nativeTouchesBegan", "([I[F)V", nativeTouchesBegan),
      native("nativeTouchesMoved", "([I[F)V", nativeTouchesMoved),
      native("nativeTouchesEnded", "([I[F)V", nativeTouchesEnded),
      native("nativeTouchesCancelled", "([I[F)V", nativeTouchesCancelled),
      native("nativeBackKey", "()V", nativeBackKey),
      native("nativePause", "()V", nativePause),
      native("nativeResume", "()V", nativeResume),
      native("nativeStop", "()V", nativeStop),
      native("nativeKept", "(Z)V", nativeKept),
      native("nativeLayout", "(IIIIII[I)Z", nativeLayout),
      native("nativeSurface", "(Landroid/view/Surface;)V", nativeSurface),
  };
  jint registered = env->RegisterNatives(activity, methods, sizeof methods / sizeof methods[0]);
  env->DeleteLocalRef(activity);
  if (registered != JNI_OK) {
    env->ExceptionClear();
    engine::log("android: the natives of %s do not match the library's", AppActivityClassName.c_str());
    return JNI_ERR;
  }
  android_face::registerSoundFocus(env);
  engine::jni::setJavaVM(vm);
  NativeGame::get();
  return JNI_VERSION_1_6;
}

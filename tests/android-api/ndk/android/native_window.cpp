// A stand-in for the NDK's window of a Surface, over memory the JVM test owns:
// the test's android.view.Surface holds a direct buffer and the stride of its
// rows, and what the library writes there is what a phone's display would
// scale onto the view. It keeps the rules a real window enforces (no lock
// while locked, no post without a lock, no use after the last release) and
// says so on stderr, prefixed "stand-in window:", where the test looks.
#include <android/native_window_jni.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

struct ANativeWindow {
  uint8_t* memory = nullptr;
  size_t capacity = 0;
  int32_t stride = 0;
  int32_t viewWidth = 0, viewHeight = 0;
  int32_t width = 0, height = 0, format = WINDOW_FORMAT_RGBA_8888;
  int references = 1;
  bool locked = false;
};

namespace {

void fault(const char* what) { std::fprintf(stderr, "stand-in window: %s\n", what); }

int intField(JNIEnv* env, jobject surface, const char* name) {
  jclass c = env->GetObjectClass(surface);
  jfieldID f = env->GetFieldID(c, name, "I");
  env->DeleteLocalRef(c);
  if (!f) {
    env->ExceptionClear();
    return -1;
  }
  return env->GetIntField(surface, f);
}

}  // namespace

extern "C" ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface) {
  if (!surface) return nullptr;
  jclass c = env->GetObjectClass(surface);
  jfieldID f = env->GetFieldID(c, "pixels", "Ljava/nio/ByteBuffer;");
  env->DeleteLocalRef(c);
  if (!f) {
    env->ExceptionClear();
    fault("the surface has no pixels field");
    return nullptr;
  }
  jobject buffer = env->GetObjectField(surface, f);
  auto* w = new ANativeWindow;
  w->memory = buffer ? static_cast<uint8_t*>(env->GetDirectBufferAddress(buffer)) : nullptr;
  w->capacity = buffer ? static_cast<size_t>(env->GetDirectBufferCapacity(buffer)) : 0;
  if (buffer) env->DeleteLocalRef(buffer);
  w->stride = intField(env, surface, "stride");
  w->viewWidth = w->width = intField(env, surface, "width");
  w->viewHeight = w->height = intField(env, surface, "height");
  if (!w->memory || w->stride <= 0 || w->width <= 0 || w->height <= 0) {
    fault("the surface is not usable");
    delete w;
    return nullptr;
  }
  return w;
}

extern "C" void ANativeWindow_acquire(ANativeWindow* window) {
  if (window) ++window->references;
}

extern "C" void ANativeWindow_release(ANativeWindow* window) {
  if (!window) return;
  if (window->references <= 0) return fault("released more often than acquired");
  if (--window->references > 0) return;
  if (window->locked) fault("released while locked");
  delete window;
}

extern "C" int32_t ANativeWindow_setBuffersGeometry(ANativeWindow* window, int32_t width, int32_t height,
                                                    int32_t format) {
  if (!window || width < 0 || height < 0 || (width == 0) != (height == 0)) return -EINVAL;
  window->width = width ? width : window->viewWidth;
  window->height = height ? height : window->viewHeight;
  if (format) window->format = format;
  return 0;
}

extern "C" int32_t ANativeWindow_lock(ANativeWindow* window, ANativeWindow_Buffer* out, ARect*) {
  if (!window || !out) return -EINVAL;
  if (window->locked) {
    fault("locked while locked");
    return -EINVAL;
  }
  if (window->width > window->stride || size_t(window->stride) * window->height * 4 > window->capacity) {
    fault("buffers larger than the surface's memory");
    return -EINVAL;
  }
  window->locked = true;
  std::memset(out, 0, sizeof *out);
  out->width = window->width;
  out->height = window->height;
  out->stride = window->stride;
  out->format = window->format;
  out->bits = window->memory;
  return 0;
}

extern "C" int32_t ANativeWindow_unlockAndPost(ANativeWindow* window) {
  if (!window) return -EINVAL;
  if (!window->locked) {
    fault("posted without a lock");
    return -EINVAL;
  }
  window->locked = false;
  return 0;
}

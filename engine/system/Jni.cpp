// The two faces of the host calls. Real JNI is built wherever jni.h is on the
// include path (the Android NDK, or the JDK's headers added by the build); the
// native host classes are always there, so a desktop build without a JDK still runs.
#include "engine/system/Jni.h"

#include <utility>

#include "engine/system/Log.h"

#if __has_include(<jni.h>)
#include <jni.h>
#define GLACETTE_REAL_JNI 1
#else
#define GLACETTE_REAL_JNI 0
#endif

namespace engine::jni {

namespace {

// Null selects the native host classes; a void*, so it exists in builds without jni.h as well.
void* gJavaVM = nullptr;

// Class path to method name to function. Being a function-local static, it is built on first use,
// so static initialisers elsewhere can register classes.
std::map<std::string, std::map<std::string, std::function<void()>>>& hostClasses() {
  static std::map<std::string, std::map<std::string, std::function<void()>>> classes;
  return classes;
}

#if GLACETTE_REAL_JNI
JavaVM* vm() {
  return static_cast<JavaVM*>(gJavaVM);
}

// A thread the engine attached is detached again when it ends, as the VM requires.
struct AttachedThread {
  // Stays null on a thread that was already attached by someone else, which the destructor then
  // leaves attached.
  JavaVM* attachedTo = nullptr;
  ~AttachedThread() {
    if (attachedTo) attachedTo->DetachCurrentThread();
  }
};
thread_local AttachedThread tAttached;

// The calling thread's JNIEnv, attaching the thread when it is not yet.
JNIEnv* currentEnv() {
  JavaVM* jvm = vm();
  if (!jvm) return nullptr;
  void* env = nullptr;
  jint got = jvm->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  // Attaching helps only a detached thread; another error, such as an unsupported version, ends
  // the lookup.
  if (got != JNI_EDETACHED) {
    log("jni: cannot get the environment of this thread (error %d)", static_cast<int>(got));
    return nullptr;
  }
  if (jvm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
    log("jni: cannot attach this thread to the Java VM");
    return nullptr;
  }
  tAttached.attachedTo = jvm;
  return static_cast<JNIEnv*>(env);
}

// Clears a pending exception; returns its description ("" when none was pending).
std::string takeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "";
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before the calls below, because JNI allows few functions while an exception is
  // pending, and FindClass and CallObjectMethod are not among them.
  env->ExceptionClear();
  // Not empty, so callers can still tell that something was thrown when no description can be had.
  std::string text = "an exception";
  if (!thrown) return text;
  jclass objectClass = env->FindClass("java/lang/Object");
  jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  auto description = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
  // Looking up toString, or toString itself, may have thrown in turn.
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (description) {
    if (const char* chars = env->GetStringUTFChars(description, nullptr)) {
      text = chars;
      env->ReleaseStringUTFChars(description, chars);
    }
    // Local references are freed by hand: on a thread that does not return to Java they would pile
    // up until it detaches.
    env->DeleteLocalRef(description);
  }
  if (objectClass) env->DeleteLocalRef(objectClass);
  env->DeleteLocalRef(thrown);
  return text;
}
#endif

}  // namespace

void setJavaVM(void* javaVM) {
#if !GLACETTE_REAL_JNI
  if (javaVM) log("jni: this build has no JNI support; the Java VM is ignored");
  javaVM = nullptr;
#endif
  gJavaVM = javaVM;
}

void* javaVM() {
  return gJavaVM;
}

void registerHostClass(const std::string& classPath, std::map<std::string, std::function<void()>> methods) {
  hostClasses()[classPath] = std::move(methods);
}

void unregisterHostClass(const std::string& classPath) {
  hostClasses().erase(classPath);
}

// Resets out first, so nothing of an earlier lookup survives; a class reference it still holds
// must be released beforehand.
bool getStaticMethodInfo(StaticMethod& out, const char* classPath, const char* methodName, const char* signature) {
  out = StaticMethod{};
  out.classPath = classPath ? classPath : "";
  out.methodName = methodName ? methodName : "";
  const std::string sig = signature ? signature : "";
#if GLACETTE_REAL_JNI
  // With a VM set, a failed lookup returns false and does not fall back to the native host
  // classes.
  if (vm()) {
    JNIEnv* env = currentEnv();
    if (!env) return false;  // already logged
    jclass cls = env->FindClass(out.classPath.c_str());
    if (!cls) {
      std::string why = takeException(env);
      log("jni: host class %s not found (%s)", out.classPath.c_str(), why.c_str());
      return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, out.methodName.c_str(), sig.c_str());
    if (!id) {
      takeException(env);
      log("jni: static method %s%s not found on host class %s", out.methodName.c_str(), sig.c_str(),
          out.classPath.c_str());
      env->DeleteLocalRef(cls);
      return false;
    }
    // The env and the local reference are valid on this thread alone, so the call and releaseClass
    // must happen on it too.
    out.env = env;
    out.classRef = cls;
    out.methodId = id;
    return true;
  }
#endif
  auto cls = hostClasses().find(out.classPath);
  if (cls == hostClasses().end()) {
    log("jni: host class %s not found (no Java VM and no desktop host class)", out.classPath.c_str());
    return false;
  }
  auto method = cls->second.find(out.methodName);
  // A method registered with an empty function counts as missing, since calling it would throw.
  if (sig != "()V" || method == cls->second.end() || !method->second) {
    log("jni: static method %s%s not found on host class %s", out.methodName.c_str(), sig.c_str(),
        out.classPath.c_str());
    return false;
  }
  // A copy, so a host method may re-register its class while it runs.
  out.native = method->second;
  return true;
}

void callStaticVoidMethod(const StaticMethod& method) {
  if (method.native) {
    method.native();
    return;
  }
#if GLACETTE_REAL_JNI
  // After a failed lookup or releaseClass a handle is null, and the call does nothing.
  if (!method.env || !method.classRef || !method.methodId) return;
  auto* env = static_cast<JNIEnv*>(method.env);
  env->CallStaticVoidMethod(static_cast<jclass>(method.classRef), static_cast<jmethodID>(method.methodId));
  std::string thrown = takeException(env);
  if (!thrown.empty())
    log("jni: host method %s.%s threw %s", method.classPath.c_str(), method.methodName.c_str(), thrown.c_str());
#endif
}

void releaseClass(StaticMethod& method) {
#if GLACETTE_REAL_JNI
  if (method.env && method.classRef)
    static_cast<JNIEnv*>(method.env)->DeleteLocalRef(static_cast<jclass>(method.classRef));
#endif
  // With the reference nulled, a second release deletes nothing.
  method.classRef = nullptr;
  method.methodId = nullptr;
  method.native = nullptr;
}

bool hasPendingException() {
#if GLACETTE_REAL_JNI
  if (!vm()) return false;
  void* env = nullptr;
  // GetEnv does not attach, so asking leaves the thread as it was; a detached thread has no
  // pending exception.
  if (vm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return false;
  return static_cast<JNIEnv*>(env)->ExceptionCheck() == JNI_TRUE;
#else
  return false;
#endif
}

}  // namespace engine::jni

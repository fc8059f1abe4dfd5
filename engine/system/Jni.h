// Static calls from the game into its host: the Java activity on Android, or
// host classes registered natively by the desktop program. The game sees only
// this header, never jni.h: handles stay opaque here and become JNI types in
// Jni.cpp alone.
//
// With a Java VM handed over by the host, lookups go through real JNI on the
// calling thread (attached to the VM when it is not yet). Without one, they go
// to the native host classes, which offer "()V" methods only.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine::jni {

// The host's `JavaVM*` (on Android, from the library's JNI_OnLoad); nullptr
// goes back to the native host classes.
void setJavaVM(void* javaVM);
void* javaVM();

// A static host method found by getStaticMethodInfo. Opaque to the game.
struct StaticMethod {
  void* env = nullptr;       // JNIEnv* of the thread that looked the method up
  void* classRef = nullptr;  // jclass, a local reference until releaseClass
  void* methodId = nullptr;  // jmethodID
  std::function<void()> native;
  std::string classPath;
  std::string methodName;
};

// Registers (or replaces) a native host class; only "()V" methods exist on it.
void registerHostClass(const std::string& classPath, std::map<std::string, std::function<void()>> methods);
void unregisterHostClass(const std::string& classPath);

// Looks up the class by its slash-separated path, then the static method. On
// failure: the pending Java exception is cleared, one log line names what is
// missing, and the result is false.
bool getStaticMethodInfo(StaticMethod& out, const char* classPath, const char* methodName, const char* signature);
// Calls the method with no arguments; an exception it throws is logged and cleared.
void callStaticVoidMethod(const StaticMethod& method);
// Drops the local class reference that the lookup returned.
void releaseClass(StaticMethod& method);

// A Java exception is pending on this thread (always false without a VM).
bool hasPendingException();

}  // namespace engine::jni

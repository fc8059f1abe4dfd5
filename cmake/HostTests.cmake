# The host bridge against a real Java VM. Included after the game_tests target:
# finds the JDK, gives the engine's JNI support the JDK's jni.h (without it the
# engine builds only its native host classes), compiles the test host classes
# in tests/java with javac at build time, and links game_tests with the JVM.

# What the root build compiles for the engine, the game and the Android library,
# for the check that the NDK build compiles the same (android/check-sources.sh).
file(GLOB _glacette_android_face CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/android/*.cpp)
set(_glacette_root_sources)
foreach(file IN LISTS ENGINE_SOURCES GAME_SOURCES _glacette_android_face)
  file(RELATIVE_PATH file ${CMAKE_CURRENT_SOURCE_DIR} ${file})
  list(APPEND _glacette_root_sources ${file})
endforeach()
list(JOIN _glacette_root_sources "\n" _glacette_root_sources)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/android-sources/root.txt "${_glacette_root_sources}\n")
add_test(NAME ndk_build_compiles_the_root_builds_sources
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/android/check-sources.sh ${CMAKE_CURRENT_BINARY_DIR}/android-sources/root.txt
    ${CMAKE_CURRENT_BINARY_DIR}/android-sources)

# Pin the JDK that the javac on PATH belongs to, so the headers, the VM and the
# compiler all come from one installation.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(GLACETTE_JAVAC_ON_PATH javac)
  if(GLACETTE_JAVAC_ON_PATH)
    get_filename_component(_glacette_javac "${GLACETTE_JAVAC_ON_PATH}" REALPATH)
    get_filename_component(_glacette_jdk_bin "${_glacette_javac}" DIRECTORY)
    get_filename_component(JAVA_HOME "${_glacette_jdk_bin}" DIRECTORY)
  endif()
endif()

find_package(Java COMPONENTS Runtime Development)
find_package(JNI COMPONENTS JVM)

if(NOT Java_JAVAC_EXECUTABLE OR NOT JNI_FOUND OR NOT JAVA_JVM_LIBRARY)
  message(WARNING "No JDK found (javac, jni.h, libjvm): the host bridge is tested against the desktop host only")
  return()
endif()

target_include_directories(engine PRIVATE ${JNI_INCLUDE_DIRS})

# The Android project's plain-Java classes (no Android API) are compiled and used here too.
file(GLOB_RECURSE GLACETTE_JAVA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/*.java)
foreach(plain ParentalGate KeepsakeName)
  list(APPEND GLACETTE_JAVA_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/android/app/src/main/java/com/glacette/game/${plain}.java)
endforeach()
set(GLACETTE_JAVA_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/java-classes)
set(_glacette_java_stamp ${CMAKE_CURRENT_BINARY_DIR}/java-classes.stamp)
add_custom_command(
  OUTPUT ${_glacette_java_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GLACETTE_JAVA_CLASSES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLACETTE_JAVA_CLASSES}
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${GLACETTE_JAVA_CLASSES} ${GLACETTE_JAVA_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${_glacette_java_stamp}
  DEPENDS ${GLACETTE_JAVA_SOURCES}
  COMMENT "Compiling the Java test host classes"
  VERBATIM)
add_custom_target(host_java_classes DEPENDS ${_glacette_java_stamp})

add_dependencies(game_tests host_java_classes)
target_include_directories(game_tests PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(game_tests PRIVATE ${JAVA_JVM_LIBRARY})
target_compile_definitions(game_tests PRIVATE GLACETTE_JAVA_CLASSES="${GLACETTE_JAVA_CLASSES}")

# --- libglacette.so: the engine and the game behind the natives of the host
# activity (platform/android), loaded by a real JVM in the test below --------
set_target_properties(engine ${GLACETTE_GAME_LIB} PROPERTIES POSITION_INDEPENDENT_CODE ON)
file(GLOB GLACETTE_ANDROID_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/android/*.cpp)
# The NDK's libraries, off Android: stand-ins over memory the JVM test owns
# (tests/android-api/ndk, one folder per library).
file(GLOB GLACETTE_NDK_STAND_INS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/android-api/ndk/*/*.cpp)
add_library(glacette_android SHARED ${GLACETTE_ANDROID_SOURCES} ${GLACETTE_NDK_STAND_INS})
set_target_properties(glacette_android PROPERTIES OUTPUT_NAME glacette
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/android/exports.map)
target_compile_options(glacette_android PRIVATE ${GLACETTE_WARNINGS})
target_include_directories(glacette_android PRIVATE ${JNI_INCLUDE_DIRS}
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/android-api/ndk/include)
target_link_libraries(glacette_android PRIVATE ${GLACETTE_GAME_LIB} engine)
target_link_options(glacette_android PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/platform/android/exports.map -Wl,--no-undefined)

# Only JNI_OnLoad leaves the library.
add_test(NAME library_exports_only_jni_onload
  COMMAND bash -c "test \"$(nm -D --defined-only \"$1\" | awk '{ print $3 }')\" = JNI_OnLoad" _ $<TARGET_FILE:glacette_android>)

add_dependencies(glacette_android host_java_classes)
# The whole check, in a 20:9 phone whose cutout is taller than its status bar.
add_test(NAME jvm_host_plays_the_library
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/run-jvm-host-test.sh $<TARGET_FILE:glacette>
    $<TARGET_FILE_DIR:glacette_android> ${GLACETTE_JAVA_CLASSES} ${CMAKE_CURRENT_SOURCE_DIR}/assets
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/jvm-play.script -Dglacette.full=true "-Dglacette.views=1080x2400:0,84,0,63")
# Real phones and tablets from 9:21 to 3:4, with the insets of their status and
# navigation bars (and cutouts): each plays a tap on every button the script
# names, where the surface shows it, and one just beside a small button.
set(_glacette_views
  720x1280:0,48,0,96 1080x1920:0,72,0,144 1080x2400:0,84,0,63 1080x2520:0,110,0,63 1440x3200:0,145,0,84
  1600x2560:0,48,0,96 1536x2048:0,48,0,96 1536x2048:0,0,0,0 1200x1920:0,48,0,96)
set(_glacette_view_tests)
foreach(view IN LISTS _glacette_views)
  string(REGEX REPLACE ":.*" "" size "${view}")
  string(REGEX REPLACE "[:,]" "_" name "${view}")
  add_test(NAME jvm_view_${name}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/run-jvm-host-test.sh $<TARGET_FILE:glacette>
      $<TARGET_FILE_DIR:glacette_android> ${GLACETTE_JAVA_CLASSES} ${CMAKE_CURRENT_SOURCE_DIR}/assets
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/java/view-sizes.script "-Dglacette.views=${view}")
  list(APPEND _glacette_view_tests jvm_view_${name})
endforeach()
set(_glacette_jvm_env "JAVA=${Java_JAVA_EXECUTABLE}")
if(GLACETTE_SANITIZE)
  # An instrumented library in an uninstrumented VM: the sanitizer's runtime must
  # be loaded before everything else, so the wrapper preloads it into java.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE _glacette_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_glacette_asan "${_glacette_asan}" REALPATH)
  list(APPEND _glacette_jvm_env "SANITIZER_RUNTIME=${_glacette_asan}")
endif()
set_tests_properties(jvm_host_plays_the_library ${_glacette_view_tests} PROPERTIES ENVIRONMENT "${_glacette_jvm_env}")

# The Android activity compiled against a stand-in of the Android API
# (tests/android-api): no SDK can be installed here, but its Java is checked.
file(GLOB_RECURSE _glacette_android_java CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/android/app/src/main/java/*.java ${CMAKE_CURRENT_SOURCE_DIR}/tests/android-api/*.java)
set(_glacette_android_stamp ${CMAKE_CURRENT_BINARY_DIR}/android-java.stamp)
add_custom_command(
  OUTPUT ${_glacette_android_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/android-java
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${CMAKE_CURRENT_BINARY_DIR}/android-java
    ${_glacette_android_java}
  COMMAND ${CMAKE_COMMAND} -E touch ${_glacette_android_stamp}
  DEPENDS ${_glacette_android_java}
  COMMENT "Compile-checking the Android activity against the stand-in Android API"
  VERBATIM)
add_custom_target(android_java_check ALL DEPENDS ${_glacette_android_stamp})

# Every call the activity makes to anything newer than minSdk sits behind a
# Build.VERSION.SDK_INT test, by the levels the stand-in records.
add_test(NAME android_api_levels_are_guarded
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${GLACETTE_JAVA_CLASSES} com.glacette.test.ApiLevelCheck
    ${CMAKE_CURRENT_BINARY_DIR}/android-java ${CMAKE_CURRENT_SOURCE_DIR}/android/app/build.gradle
    ${CMAKE_CURRENT_SOURCE_DIR}/android/app/src/main/AndroidManifest.xml
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/android-api/java-levels.txt)

add_test(NAME android_api_level_check_cases
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${GLACETTE_JAVA_CLASSES} com.glacette.test.ApiLevelCheckTest
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/android-api)

add_test(NAME android_plain_java_helpers
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${GLACETTE_JAVA_CLASSES} com.glacette.test.AndroidHelpersTest)

# The NDK build takes its libraries from android/third_party alone: without them
# it stops before building anything and names the script that unpacks them.
add_test(NAME ndk_build_asks_for_its_third_party_sources
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/android/app/src/main/cpp
    -B ${CMAKE_CURRENT_BINARY_DIR}/ndk-without-sources -DGLACETTE_THIRD_PARTY=${CMAKE_CURRENT_BINARY_DIR}/ndk-no-sources)
# CMake wraps the message wherever the lines run long.
string(REPLACE " " "[ \n]+" _glacette_missing_sources
  "The sources of SDL2, SDL2_ttf, SDL2_mixer, libpng, pugixml, freetype, pixman are missing from .* Run android/third-party.sh")
set_tests_properties(ndk_build_asks_for_its_third_party_sources PROPERTIES
  PASS_REGULAR_EXPRESSION "${_glacette_missing_sources}")

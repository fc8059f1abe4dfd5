// A stand-in for the part of the NDK's <aaudio/AAudio.h> that the game's AAudio
// backend uses, written for this project so that the backend builds and plays
// on a machine without the NDK. Names, types and values are those of the NDK's
// reference (developer.android.com/ndk/reference/group/audio); every function
// here is in the NDK since API level 26 unless it says otherwise. The real
// header and libaaudio.so replace this on Android; StandInAAudio.cpp answers
// the calls here (tests/android-api/ndk/aaudio, linked as libaaudio.so by
// android/host-check.sh), and its StandInAAudio.h lets a test be the device.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// All of these are the same plain integer to the compiler, so passing a format where a direction
// belongs builds without complaint.
typedef int32_t aaudio_result_t;
typedef int32_t aaudio_direction_t;
typedef int32_t aaudio_format_t;
typedef int32_t aaudio_sharing_mode_t;
typedef int32_t aaudio_performance_mode_t;
typedef int32_t aaudio_stream_state_t;
typedef int32_t aaudio_data_callback_result_t;
typedef int32_t aaudio_usage_t;         // API 28
typedef int32_t aaudio_content_type_t;  // API 28

enum { AAUDIO_UNSPECIFIED = 0 };
enum { AAUDIO_DIRECTION_OUTPUT = 0, AAUDIO_DIRECTION_INPUT = 1 };
// UNSPECIFIED is for requests, leaving the choice to the device. INVALID is what the test's
// format() answers when there is no stream.
enum { AAUDIO_FORMAT_INVALID = -1, AAUDIO_FORMAT_UNSPECIFIED = 0, AAUDIO_FORMAT_PCM_I16 = 1, AAUDIO_FORMAT_PCM_FLOAT = 2 };
// Errors are negative and success is zero, which lets a call such as
// AAudioStream_setBufferSizeInFrames return either a positive frame count or an error in one
// value. The numbers have gaps, such as -897, so each is written out.
enum {
  AAUDIO_OK = 0,
  AAUDIO_ERROR_BASE = -900,
  AAUDIO_ERROR_DISCONNECTED = -899,
  AAUDIO_ERROR_ILLEGAL_ARGUMENT = -898,
  AAUDIO_ERROR_INTERNAL = -896,
  AAUDIO_ERROR_INVALID_STATE = -895,
  AAUDIO_ERROR_INVALID_HANDLE = -892,
  AAUDIO_ERROR_UNIMPLEMENTED = -890,
  AAUDIO_ERROR_UNAVAILABLE = -889,
  AAUDIO_ERROR_NO_FREE_HANDLES = -888,
  AAUDIO_ERROR_NO_MEMORY = -887,
  AAUDIO_ERROR_NULL = -886,
  AAUDIO_ERROR_TIMEOUT = -885,
  AAUDIO_ERROR_WOULD_BLOCK = -884,
  AAUDIO_ERROR_INVALID_FORMAT = -883,
  AAUDIO_ERROR_OUT_OF_RANGE = -882,
  AAUDIO_ERROR_NO_SERVICE = -881,
  AAUDIO_ERROR_INVALID_RATE = -880
};
// Values count up from 0, making STARTED 4 and CLOSED 12, so inserting or reordering a name shifts
// those after it.
enum {
  AAUDIO_STREAM_STATE_UNINITIALIZED = 0,
  AAUDIO_STREAM_STATE_UNKNOWN,
  AAUDIO_STREAM_STATE_OPEN,
  AAUDIO_STREAM_STATE_STARTING,
  AAUDIO_STREAM_STATE_STARTED,
  AAUDIO_STREAM_STATE_PAUSING,
  AAUDIO_STREAM_STATE_PAUSED,
  AAUDIO_STREAM_STATE_FLUSHING,
  AAUDIO_STREAM_STATE_FLUSHED,
  AAUDIO_STREAM_STATE_STOPPING,
  AAUDIO_STREAM_STATE_STOPPED,
  AAUDIO_STREAM_STATE_CLOSING,
  AAUDIO_STREAM_STATE_CLOSED,
  AAUDIO_STREAM_STATE_DISCONNECTED
};
enum { AAUDIO_SHARING_MODE_EXCLUSIVE = 0, AAUDIO_SHARING_MODE_SHARED = 1 };
// Numbering starts at 10, so a zeroed field is not a valid mode; NONE has to be set by name.
enum { AAUDIO_PERFORMANCE_MODE_NONE = 10, AAUDIO_PERFORMANCE_MODE_POWER_SAVING = 11, AAUDIO_PERFORMANCE_MODE_LOW_LATENCY = 12 };
// Returned by the data callback after each burst. STOP ends the playing, yet the burst just filled
// is still used.
enum { AAUDIO_CALLBACK_RESULT_CONTINUE = 0, AAUDIO_CALLBACK_RESULT_STOP = 1 };
enum { AAUDIO_USAGE_MEDIA = 1, AAUDIO_USAGE_GAME = 14 };                       // API 28
enum { AAUDIO_CONTENT_TYPE_MUSIC = 2, AAUDIO_CONTENT_TYPE_SONIFICATION = 4 };  // API 28

// Only declared here, so the backend can hold pointers to streams and builders but must go through
// the functions below to reach what is in them.
typedef struct AAudioStreamStruct AAudioStream;
typedef struct AAudioStreamBuilderStruct AAudioStreamBuilder;

// `numFrames` counts frames, not samples: 192 frames of stereo are 384 values to fill. Whether
// `audioData` points to floats or 16-bit integers follows the stream's actual format, not the
// requested one.
typedef aaudio_data_callback_result_t (*AAudioStream_dataCallback)(AAudioStream* stream, void* userData,
                                                                    void* audioData, int32_t numFrames);
// Arrives on a different thread from the data callback, so state shared with the rest of the
// backend needs guarding.
typedef void (*AAudioStream_errorCallback)(AAudioStream* stream, void* userData, aaudio_result_t error);

const char* AAudio_convertResultToText(aaudio_result_t returnCode);
// On success the caller owns the builder and hands it back with AAudioStreamBuilder_delete.
aaudio_result_t AAudio_createStreamBuilder(AAudioStreamBuilder** builder);
void AAudioStreamBuilder_setDirection(AAudioStreamBuilder* builder, aaudio_direction_t direction);
void AAudioStreamBuilder_setSampleRate(AAudioStreamBuilder* builder, int32_t sampleRate);
void AAudioStreamBuilder_setChannelCount(AAudioStreamBuilder* builder, int32_t channelCount);
void AAudioStreamBuilder_setFormat(AAudioStreamBuilder* builder, aaudio_format_t format);
void AAudioStreamBuilder_setSharingMode(AAudioStreamBuilder* builder, aaudio_sharing_mode_t sharingMode);
void AAudioStreamBuilder_setPerformanceMode(AAudioStreamBuilder* builder, aaudio_performance_mode_t mode);
void AAudioStreamBuilder_setUsage(AAudioStreamBuilder* builder, aaudio_usage_t usage);                    // API 28
void AAudioStreamBuilder_setContentType(AAudioStreamBuilder* builder, aaudio_content_type_t contentType);  // API 28
void AAudioStreamBuilder_setDataCallback(AAudioStreamBuilder* builder, AAudioStream_dataCallback callback,
                                         void* userData);
void AAudioStreamBuilder_setErrorCallback(AAudioStreamBuilder* builder, AAudioStream_errorCallback callback,
                                          void* userData);
// Settings must be made before this call, as later ones do not reach the opened stream. Read
// `*stream` only when the result is AAUDIO_OK.
aaudio_result_t AAudioStreamBuilder_openStream(AAudioStreamBuilder* builder, AAudioStream** stream);
aaudio_result_t AAudioStreamBuilder_delete(AAudioStreamBuilder* builder);

aaudio_result_t AAudioStream_close(AAudioStream* stream);
aaudio_result_t AAudioStream_requestStart(AAudioStream* stream);
aaudio_result_t AAudioStream_requestPause(AAudioStream* stream);
aaudio_result_t AAudioStream_requestStop(AAudioStream* stream);
aaudio_stream_state_t AAudioStream_getState(AAudioStream* stream);
// A size out of range is adjusted rather than refused, so use the returned value and not the one
// passed in.
aaudio_result_t AAudioStream_setBufferSizeInFrames(AAudioStream* stream, int32_t numFrames);
int32_t AAudioStream_getFramesPerBurst(AAudioStream* stream);
int32_t AAudioStream_getSampleRate(AAudioStream* stream);
int32_t AAudioStream_getChannelCount(AAudioStream* stream);
aaudio_format_t AAudioStream_getFormat(AAudioStream* stream);

#ifdef __cplusplus
}
#endif

// The speaker is shared: the game asks for the audio focus while it is in
// front and holds its sound still while a call or another app has it, and the
// volume keys move the media volume the game plays at. The library is told at
// once, from whatever thread the news comes on: holding the sound touches only
// the sound device, never the game.
package com.glacette.game;

import android.app.Activity;
import android.content.Context;
import android.media.AudioAttributes;
import android.media.AudioFocusRequest;
import android.media.AudioManager;

final class SoundFocus implements AudioManager.OnAudioFocusChangeListener {
  private final AudioManager audio;
  private final AudioFocusRequest request;

  SoundFocus(Activity activity) {
    activity.setVolumeControlStream(AudioManager.STREAM_MUSIC);
    audio = (AudioManager) activity.getSystemService(Context.AUDIO_SERVICE);
    AudioAttributes game = new AudioAttributes.Builder()
                               .setUsage(AudioAttributes.USAGE_GAME)
                               .setContentType(AudioAttributes.CONTENT_TYPE_MUSIC)
                               .build();
    // Asked for during a call, the focus comes later, when the call ends.
    request = new AudioFocusRequest.Builder(AudioManager.AUDIOFOCUS_GAIN)
                  .setAudioAttributes(game)
                  .setAcceptsDelayedFocusGain(true)
                  .setOnAudioFocusChangeListener(this)
                  .build();
  }

  // As the activity comes to the front.
  void take() {
    nativeFocus(audio != null && audio.requestAudioFocus(request) == AudioManager.AUDIOFOCUS_REQUEST_GRANTED);
  }

  // As it leaves; its sound is held meanwhile for being in the background.
  void release() {
    if (audio != null) audio.abandonAudioFocusRequest(request);
  }

  @Override
  public void onAudioFocusChange(int change) {
    switch (change) {
      case AudioManager.AUDIOFOCUS_GAIN:
        nativeFocus(true);
        break;
      case AudioManager.AUDIOFOCUS_LOSS:
      case AudioManager.AUDIOFOCUS_LOSS_TRANSIENT:
        nativeFocus(false);
        break;
      default:
        // A notification's moment (LOSS_TRANSIENT_CAN_DUCK): the system turns the game down itself.
        break;
    }
  }

  // Registered by the library's JNI_OnLoad.
  static native void nativeFocus(boolean has);
}

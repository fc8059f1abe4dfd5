// developer.android.com/reference/android/media/AudioFocusRequest and its
// Builder: API level 26, every member used here.
package android.media;

import com.glacette.api.Added;

@Added(26)
public final class AudioFocusRequest {
  private AudioFocusRequest() {}

  @Added(26)
  public static final class Builder {
    @Added(26) public Builder(int focusGain) {}
    @Added(26) public Builder setAudioAttributes(AudioAttributes attributes) { return this; }
    @Added(26) public Builder setAcceptsDelayedFocusGain(boolean accepts) { return this; }
    @Added(26) public Builder setOnAudioFocusChangeListener(AudioManager.OnAudioFocusChangeListener listener) { return this; }
    @Added(26) public AudioFocusRequest build() { return new AudioFocusRequest(); }
  }
}

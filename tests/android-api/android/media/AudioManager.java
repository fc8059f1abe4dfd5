// developer.android.com/reference/android/media/AudioManager: the class and
// STREAM_MUSIC are API level 1; the focus constants and OnAudioFocusChangeListener
// 8; AUDIOFOCUS_REQUEST_DELAYED, requestAudioFocus(AudioFocusRequest) and
// abandonAudioFocusRequest 26.
package android.media;

import com.glacette.api.Added;

@Added(1)
public class AudioManager {
  @Added(1) public static final int STREAM_MUSIC = 3;
  @Added(8) public static final int AUDIOFOCUS_GAIN = 1;
  @Added(8) public static final int AUDIOFOCUS_LOSS = -1;
  @Added(8) public static final int AUDIOFOCUS_LOSS_TRANSIENT = -2;
  @Added(8) public static final int AUDIOFOCUS_LOSS_TRANSIENT_CAN_DUCK = -3;
  @Added(8) public static final int AUDIOFOCUS_REQUEST_FAILED = 0;
  @Added(8) public static final int AUDIOFOCUS_REQUEST_GRANTED = 1;
  @Added(26) public static final int AUDIOFOCUS_REQUEST_DELAYED = 2;

  @Added(8)
  public interface OnAudioFocusChangeListener {
    @Added(8) void onAudioFocusChange(int focusChange);
  }

  @Added(26) public int requestAudioFocus(AudioFocusRequest request) { return AUDIOFOCUS_REQUEST_GRANTED; }
  @Added(26) public int abandonAudioFocusRequest(AudioFocusRequest request) { return AUDIOFOCUS_REQUEST_GRANTED; }
}

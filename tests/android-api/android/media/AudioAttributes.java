// developer.android.com/reference/android/media/AudioAttributes and its
// Builder: API level 21, every member used here.
package android.media;

import com.glacette.api.Added;

@Added(21)
public final class AudioAttributes {
  @Added(21) public static final int USAGE_GAME = 14;
  @Added(21) public static final int CONTENT_TYPE_MUSIC = 2;

  private AudioAttributes() {}

  @Added(21)
  public static class Builder {
    @Added(21) public Builder() {}
    @Added(21) public Builder setUsage(int usage) { return this; }
    @Added(21) public Builder setContentType(int contentType) { return this; }
    @Added(21) public AudioAttributes build() { return new AudioAttributes(); }
  }
}

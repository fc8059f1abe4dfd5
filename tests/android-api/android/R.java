// developer.android.com/reference/android/R.string: cancel, API level 1.
package android;

import com.glacette.api.Added;

@Added(1)
public final class R {
  @Added(1)
  public static final class string {
    @Added(1) public static final int cancel = 0x01040000;
  }
}

// developer.android.com/reference/android/os/Build.VERSION: Build and
// Build.VERSION are API level 1, SDK_INT 4.
package android.os;

import com.glacette.api.Added;

@Added(1)
public class Build {
  @Added(1)
  public static class VERSION {
    // Not a constant, as on a device: javac must read it, never fold it.
    @Added(4) public static final int SDK_INT = Integer.getInteger("stand-in.sdk", 0);
  }
}

// developer.android.com/reference/android/view/Choreographer: API level 16,
// with FrameCallback and the methods here.
package android.view;

import com.glacette.api.Added;

@Added(16)
public final class Choreographer {
  @Added(16)
  public interface FrameCallback {
    @Added(16) void doFrame(long frameTimeNanos);
  }
  @Added(16) public static Choreographer getInstance() { return null; }
  @Added(16) public void postFrameCallback(FrameCallback callback) {}
  @Added(16) public void removeFrameCallback(FrameCallback callback) {}
}

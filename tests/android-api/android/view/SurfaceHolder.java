// developer.android.com/reference/android/view/SurfaceHolder and
// SurfaceHolder.Callback: API level 1, with every method here.
package android.view;

import com.glacette.api.Added;

@Added(1)
public interface SurfaceHolder {
  @Added(1)
  interface Callback {
    @Added(1) void surfaceCreated(SurfaceHolder holder);
    @Added(1) void surfaceChanged(SurfaceHolder holder, int format, int width, int height);
    @Added(1) void surfaceDestroyed(SurfaceHolder holder);
  }
  @Added(1) void addCallback(Callback callback);
  @Added(1) void setFixedSize(int width, int height);
  @Added(1) Surface getSurface();
}

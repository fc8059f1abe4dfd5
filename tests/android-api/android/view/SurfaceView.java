// developer.android.com/reference/android/view/SurfaceView: API level 1.
package android.view;

import com.glacette.api.Added;

@Added(1)
public class SurfaceView extends View {
  @Added(1) public SurfaceView(android.content.Context context) { super(context); }
  @Added(1) public SurfaceHolder getHolder() { return null; }
}

// developer.android.com/reference/android/widget/FrameLayout and
// FrameLayout.LayoutParams: API level 1.
package android.widget;

import com.glacette.api.Added;

@Added(1)
public class FrameLayout extends android.view.ViewGroup {
  @Added(1)
  public static class LayoutParams extends android.view.ViewGroup.MarginLayoutParams {
    @Added(1) public LayoutParams(int width, int height) { super(width, height); }
  }
  @Added(1) public FrameLayout(android.content.Context context) { super(context); }
  @Added(1) @Override protected void onLayout(boolean changed, int l, int t, int r, int b) {}
}

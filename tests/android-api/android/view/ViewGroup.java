// developer.android.com/reference/android/view/ViewGroup, ViewGroup.LayoutParams
// and ViewGroup.MarginLayoutParams (leftMargin, topMargin): API level 1.
package android.view;

import com.glacette.api.Added;

@Added(1)
public abstract class ViewGroup extends View {
  @Added(1)
  public static class LayoutParams {
    @Added(1) public LayoutParams(int width, int height) {}
  }
  @Added(1)
  public static class MarginLayoutParams extends LayoutParams {
    @Added(1) public int leftMargin;
    @Added(1) public int topMargin;
    @Added(1) public MarginLayoutParams(int width, int height) { super(width, height); }
  }
  @Added(1) public ViewGroup(android.content.Context context) { super(context); }
  @Added(1) public void addView(View child, LayoutParams params) {}
  @Added(1) public boolean onInterceptTouchEvent(MotionEvent event) { return false; }
  @Added(1) @Override protected abstract void onLayout(boolean changed, int l, int t, int r, int b);
}

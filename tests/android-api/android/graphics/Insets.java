// developer.android.com/reference/android/graphics/Insets: API level 29, its
// fields too.
package android.graphics;

import com.glacette.api.Added;

@Added(29)
public final class Insets {
  @Added(29) public final int left;
  @Added(29) public final int top;
  @Added(29) public final int right;
  @Added(29) public final int bottom;

  private Insets(int left, int top, int right, int bottom) {
    this.left = left;
    this.top = top;
    this.right = right;
    this.bottom = bottom;
  }
}

// developer.android.com/reference/android/view/DisplayCutout: API level 28,
// with getSafeInset{Left,Top,Right,Bottom}.
package android.view;

import com.glacette.api.Added;

@Added(28)
public final class DisplayCutout {
  @Added(28) public int getSafeInsetLeft() { return 0; }
  @Added(28) public int getSafeInsetTop() { return 0; }
  @Added(28) public int getSafeInsetRight() { return 0; }
  @Added(28) public int getSafeInsetBottom() { return 0; }
}

// developer.android.com/reference/android/view/WindowInsets: API level 20, and
// getSystemWindowInset{Left,Top,Right,Bottom} (deprecated in 30);
// getDisplayCutout 28; getInsets(int) 30. WindowInsets.Type and its
// systemBars() and displayCutout(): 30.
package android.view;

import com.glacette.api.Added;

@Added(20)
public final class WindowInsets {
  @Added(30)
  public static final class Type {
    @Added(30) public static int systemBars() { return 0; }
    @Added(30) public static int displayCutout() { return 0; }
  }
  @Added(30) public android.graphics.Insets getInsets(int typeMask) { return null; }
  @Added(20) @Deprecated public int getSystemWindowInsetLeft() { return 0; }
  @Added(20) @Deprecated public int getSystemWindowInsetTop() { return 0; }
  @Added(20) @Deprecated public int getSystemWindowInsetRight() { return 0; }
  @Added(20) @Deprecated public int getSystemWindowInsetBottom() { return 0; }
  @Added(28) public DisplayCutout getDisplayCutout() { return null; }
}

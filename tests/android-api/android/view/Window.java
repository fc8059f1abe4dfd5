// developer.android.com/reference/android/view/Window: API level 1, and
// getDecorView; getInsetsController and setDecorFitsSystemWindows 30.
package android.view;

import com.glacette.api.Added;

@Added(1)
public abstract class Window {
  @Added(1) public abstract View getDecorView();
  @Added(30) public WindowInsetsController getInsetsController() { return null; }
  @Added(30) public void setDecorFitsSystemWindows(boolean decorFitsSystemWindows) {}
}

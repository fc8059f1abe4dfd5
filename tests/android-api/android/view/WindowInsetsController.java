// developer.android.com/reference/android/view/WindowInsetsController: API
// level 30, with hide, setSystemBarsBehavior and BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE.
package android.view;

import com.glacette.api.Added;

@Added(30)
public interface WindowInsetsController {
  @Added(30) int BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE = 2;
  @Added(30) void hide(int types);
  @Added(30) void setSystemBarsBehavior(int behavior);
}

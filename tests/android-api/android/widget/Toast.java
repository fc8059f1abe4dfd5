// developer.android.com/reference/android/widget/Toast: API level 1.
package android.widget;

import com.glacette.api.Added;

@Added(1)
public class Toast {
  @Added(1) public static final int LENGTH_SHORT = 0;
  @Added(1) public static Toast makeText(android.content.Context context, int resId, int duration) { return null; }
  @Added(1) public void show() {}
}

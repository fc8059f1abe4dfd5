// developer.android.com/reference/android/window/OnBackInvokedCallback: API level 33.
package android.window;

import com.glacette.api.Added;

@Added(33)
public interface OnBackInvokedCallback {
  @Added(33) void onBackInvoked();
}

// developer.android.com/reference/android/window/OnBackInvokedDispatcher: API
// level 33, with PRIORITY_DEFAULT and registerOnBackInvokedCallback.
package android.window;

import com.glacette.api.Added;

@Added(33)
public interface OnBackInvokedDispatcher {
  @Added(33) int PRIORITY_DEFAULT = 0;
  @Added(33) void registerOnBackInvokedCallback(int priority, OnBackInvokedCallback callback);
}

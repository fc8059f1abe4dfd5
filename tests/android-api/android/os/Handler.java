// developer.android.com/reference/android/os/Handler: API level 1.
package android.os;

import com.glacette.api.Added;

@Added(1)
public class Handler {
  @Added(1) public Handler(Looper looper) {}
  @Added(1) public final boolean post(Runnable r) { return true; }
}

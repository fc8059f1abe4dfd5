// developer.android.com/reference/android/os/HandlerThread: API level 1;
// quitSafely 18.
package android.os;

import com.glacette.api.Added;

@Added(1)
public class HandlerThread extends Thread {
  @Added(1) public HandlerThread(String name) {}
  @Added(1) public Looper getLooper() { return null; }
  @Added(18) public boolean quitSafely() { return true; }
}

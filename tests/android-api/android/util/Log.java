// developer.android.com/reference/android/util/Log: API level 1.
package android.util;

import com.glacette.api.Added;

@Added(1)
public final class Log {
  @Added(1) public static int i(String tag, String msg) { return 0; }
  @Added(1) public static int w(String tag, String msg) { return 0; }
  @Added(1) public static int e(String tag, String msg) { return 0; }
}

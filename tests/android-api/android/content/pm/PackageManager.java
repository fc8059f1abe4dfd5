// developer.android.com/reference/android/content/pm/PackageManager: API level 1,
// with getPackageInfo(String, int) and NameNotFoundException.
package android.content.pm;

import com.glacette.api.Added;

@Added(1)
public abstract class PackageManager {
  @Added(1)
  public static class NameNotFoundException extends Exception {
    private static final long serialVersionUID = 1L;
  }
  @Added(1) public abstract PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException;
}

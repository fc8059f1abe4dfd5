// developer.android.com/reference/android/content/pm/PackageInfo: API level 1;
// getLongVersionCode 28.
package android.content.pm;

import com.glacette.api.Added;

@Added(1)
public class PackageInfo {
  @Added(28) public long getLongVersionCode() { return 0; }
}

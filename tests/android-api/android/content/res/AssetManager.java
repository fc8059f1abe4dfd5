// developer.android.com/reference/android/content/res/AssetManager: API level 1.
package android.content.res;

import com.glacette.api.Added;

@Added(1)
public final class AssetManager {
  @Added(1) public String[] list(String path) throws java.io.IOException { return null; }
  @Added(1) public java.io.InputStream open(String fileName) throws java.io.IOException { return null; }
}

// developer.android.com/reference/androidx/core/content/FileProvider: part of
// androidx.core, which the app bundles and which runs on every API level the
// app does (its own minSdk is below ours), so level 1 stands for "always there".
package androidx.core.content;

import com.glacette.api.Added;

@Added(1)
public class FileProvider {
  @Added(1) public static android.net.Uri getUriForFile(android.content.Context context, String authority, java.io.File file) { return null; }
}

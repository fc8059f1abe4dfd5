// developer.android.com/reference/android/content/ContentResolver: API level 1;
// openOutputStream(Uri, String) 1 as well (its overload without a mode is also 1).
package android.content;

import com.glacette.api.Added;

@Added(1)
public abstract class ContentResolver {
  @Added(1) public final android.net.Uri insert(android.net.Uri url, ContentValues values) { return null; }
  @Added(1) public final java.io.OutputStream openOutputStream(android.net.Uri uri, String mode) throws java.io.FileNotFoundException { return null; }
  @Added(1) public final int delete(android.net.Uri url, String where, String[] selectionArgs) { return 0; }
  @Added(1) public final int update(android.net.Uri uri, ContentValues values, String where, String[] selectionArgs) { return 0; }
}

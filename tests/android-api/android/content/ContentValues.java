// developer.android.com/reference/android/content/ContentValues: API level 1.
package android.content;

import com.glacette.api.Added;

@Added(1)
public final class ContentValues {
  @Added(1) public ContentValues() {}
  @Added(1) public void put(String key, String value) {}
  @Added(1) public void put(String key, Integer value) {}
  @Added(1) public void clear() {}
}

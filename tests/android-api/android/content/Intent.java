// developer.android.com/reference/android/content/Intent: API level 1, and so
// are ACTION_SEND, EXTRA_STREAM, FLAG_GRANT_READ_URI_PERMISSION and the methods here.
package android.content;

import com.glacette.api.Added;

@Added(1)
public class Intent {
  @Added(1) public static final String ACTION_SEND = "android.intent.action.SEND";
  @Added(1) public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
  @Added(1) public static final int FLAG_GRANT_READ_URI_PERMISSION = 1;
  @Added(1) public Intent(String action) {}
  @Added(1) public Intent setType(String type) { return this; }
  @Added(1) public Intent putExtra(String name, android.os.Parcelable value) { return this; }
  @Added(1) public Intent addFlags(int flags) { return this; }
  @Added(1) public static Intent createChooser(Intent target, CharSequence title) { return null; }
}

// developer.android.com/reference/android/app/AlertDialog and AlertDialog.Builder:
// API level 1; Builder.show() 3.
package android.app;

import com.glacette.api.Added;

@Added(1)
public class AlertDialog implements android.content.DialogInterface {
  @Added(1)
  public static class Builder {
    @Added(1) public Builder(android.content.Context context) {}
    @Added(1) public Builder setTitle(CharSequence title) { return this; }
    @Added(1) public Builder setItems(CharSequence[] items, android.content.DialogInterface.OnClickListener listener) { return this; }
    @Added(1) public Builder setNegativeButton(int textId, android.content.DialogInterface.OnClickListener listener) { return this; }
    @Added(3) public AlertDialog show() { return null; }
  }
}

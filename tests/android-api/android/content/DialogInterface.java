// developer.android.com/reference/android/content/DialogInterface and
// DialogInterface.OnClickListener: API level 1.
package android.content;

import com.glacette.api.Added;

@Added(1)
public interface DialogInterface {
  @Added(1)
  interface OnClickListener {
    @Added(1) void onClick(DialogInterface dialog, int which);
  }
}

// developer.android.com/reference/android/net/Uri: API level 1.
package android.net;

import com.glacette.api.Added;

@Added(1)
public abstract class Uri implements android.os.Parcelable {}

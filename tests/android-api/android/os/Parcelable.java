// developer.android.com/reference/android/os/Parcelable: API level 1.
package android.os;

import com.glacette.api.Added;

@Added(1)
public interface Parcelable {}

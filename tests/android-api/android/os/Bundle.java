// developer.android.com/reference/android/os/Bundle: API level 1.
package android.os;

import com.glacette.api.Added;

@Added(1)
public final class Bundle {}

// developer.android.com/reference/android/view/Surface: API level 1.
package android.view;

import com.glacette.api.Added;

@Added(1)
public class Surface {}

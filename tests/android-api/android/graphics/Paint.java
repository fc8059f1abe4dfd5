// developer.android.com/reference/android/graphics/Paint: API level 1.
package android.graphics;

import com.glacette.api.Added;

@Added(1)
public class Paint {
  @Added(1) public Paint() {}
  @Added(1) public void setColor(int color) {}
}

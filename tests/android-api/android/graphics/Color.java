// developer.android.com/reference/android/graphics/Color: API level 1.
package android.graphics;

import com.glacette.api.Added;

@Added(1)
public class Color {
  @Added(1) public static final int BLACK = 0xff000000;
  @Added(1) public static int rgb(int red, int green, int blue) { return 0; }
}

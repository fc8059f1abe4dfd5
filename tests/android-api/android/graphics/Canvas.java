// developer.android.com/reference/android/graphics/Canvas: API level 1.
package android.graphics;

import com.glacette.api.Added;

@Added(1)
public class Canvas {
  @Added(1) public void drawColor(int color) {}
  @Added(1) public void drawRect(float left, float top, float right, float bottom, Paint paint) {}
}

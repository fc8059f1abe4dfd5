// developer.android.com/reference/android/view/MotionEvent: API level 1;
// ACTION_POINTER_DOWN/UP, getPointerId, getPointerCount, getX(int), getY(int) 5;
// getActionMasked, getActionIndex 8.
package android.view;

import com.glacette.api.Added;

@Added(1)
public final class MotionEvent {
  @Added(1) public static final int ACTION_DOWN = 0;
  @Added(1) public static final int ACTION_UP = 1;
  @Added(1) public static final int ACTION_MOVE = 2;
  @Added(1) public static final int ACTION_CANCEL = 3;
  @Added(5) public static final int ACTION_POINTER_DOWN = 5;
  @Added(5) public static final int ACTION_POINTER_UP = 6;
  @Added(8) public final int getActionMasked() { return 0; }
  @Added(8) public final int getActionIndex() { return 0; }
  @Added(5) public final int getPointerId(int pointerIndex) { return 0; }
  @Added(5) public final float getX(int pointerIndex) { return 0; }
  @Added(5) public final float getY(int pointerIndex) { return 0; }
  @Added(5) public final int getPointerCount() { return 0; }
}

// developer.android.com/reference/android/view/View: API level 1, with most of
// its methods; onApplyWindowInsets 20; setSystemUiVisibility 11 (deprecated in
// 30) and its flags: SYSTEM_UI_FLAG_HIDE_NAVIGATION 14, SYSTEM_UI_FLAG_FULLSCREEN
// and the three SYSTEM_UI_FLAG_LAYOUT_ flags 16, SYSTEM_UI_FLAG_IMMERSIVE_STICKY 19.
package android.view;

import com.glacette.api.Added;

@Added(1)
public class View {
  @Added(16) @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_STABLE = 0x100;
  @Added(16) @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 0x200;
  @Added(16) @Deprecated public static final int SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 0x400;
  @Added(14) @Deprecated public static final int SYSTEM_UI_FLAG_HIDE_NAVIGATION = 0x2;
  @Added(16) @Deprecated public static final int SYSTEM_UI_FLAG_FULLSCREEN = 0x4;
  @Added(19) @Deprecated public static final int SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 0x1000;
  @Added(1) public View(android.content.Context context) {}
  @Added(1) public void setFocusable(boolean focusable) {}
  @Added(1) public void setFocusableInTouchMode(boolean focusable) {}
  @Added(1) public boolean onTouchEvent(MotionEvent event) { return false; }
  @Added(20) public WindowInsets onApplyWindowInsets(WindowInsets insets) { return insets; }
  @Added(1) protected void onSizeChanged(int w, int h, int oldw, int oldh) {}
  @Added(1) protected void onDraw(android.graphics.Canvas canvas) {}
  @Added(1) protected void onLayout(boolean changed, int left, int top, int right, int bottom) {}
  @Added(1) public final int getWidth() { return 0; }
  @Added(1) public final int getHeight() { return 0; }
  @Added(1) public boolean post(Runnable action) { return true; }
  @Added(1) public void postInvalidate() {}
  @Added(1) public void setBackgroundColor(int color) {}
  @Added(1) public void setWillNotDraw(boolean willNotDraw) {}
  @Added(1) public void layout(int l, int t, int r, int b) {}
  @Added(1) public void setLayoutParams(ViewGroup.LayoutParams params) {}
  @Added(11) @Deprecated public void setSystemUiVisibility(int visibility) {}
}

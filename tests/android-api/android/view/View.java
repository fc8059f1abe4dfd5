package android.view;

public class View {
  public View(android.content.Context context) {}
  public void setFocusable(boolean focusable) {}
  public void setFocusableInTouchMode(boolean focusable) {}
  public boolean onTouchEvent(MotionEvent event) { return false; }
}

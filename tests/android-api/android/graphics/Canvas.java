package android.graphics;

public class Canvas {
  public void drawColor(int color) {}
  public void drawRect(float left, float top, float right, float bottom, Paint paint) {}
  public void drawBitmap(Bitmap bitmap, Rect src, RectF dst, Paint paint) {}
  public void drawBitmap(Bitmap bitmap, Rect src, Rect dst, Paint paint) {}
}

// Where the game's 768 x 1024 picture lands in a view: scaled to fit with its
// aspect kept, centred, bars around it. The library maps touches through the
// same box (platform/android/NativeGame.cpp), so what the child touches is what
// the picture shows there. Plain Java, so the JDK's tests can use it too.
package com.glacette.game;

public final class PictureFrame {
  public static final int WIDTH = 768;
  public static final int HEIGHT = 1024;
  // Bytes of one picture as the library hands it over: RGBA, premultiplied, top row first.
  public static final int BYTES = WIDTH * HEIGHT * 4;

  public final float left;
  public final float top;
  public final float scale;

  private PictureFrame(float left, float top, float scale) {
    this.left = left;
    this.top = top;
    this.scale = scale;
  }

  public static PictureFrame forView(int viewWidth, int viewHeight) {
    float scale = Math.min((float) viewWidth / WIDTH, (float) viewHeight / HEIGHT);
    if (!(scale > 0)) scale = 1;
    return new PictureFrame((viewWidth - WIDTH * scale) / 2, (viewHeight - HEIGHT * scale) / 2, scale);
  }

  public float right() { return left + WIDTH * scale; }
  public float bottom() { return top + HEIGHT * scale; }

  // A view pixel of this frame at the same point of the picture in another frame:
  // the game keeps the view size it started with, the view may change size since.
  public float xIn(PictureFrame other, float x) { return other.left + (x - left) / scale * other.scale; }
  public float yIn(PictureFrame other, float y) { return other.top + (y - top) / scale * other.scale; }

  // A point of the design space (origin bottom-left, y up) in view pixels.
  public float viewX(double designX) { return (float) (left + designX * scale); }
  public float viewY(double designY) { return (float) (top + (HEIGHT - designY) * scale); }
}

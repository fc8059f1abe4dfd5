// A phone's Surface as the JVM test has it: memory of its own in place of the
// display's buffers. The library's window over it (tests/android-api/ndk)
// writes its frames here, rows `stride` pixels apart, R, G, B, X bytes; a
// display would scale that 768 x 1024 buffer onto the view the surface fills.
package android.view;

import java.nio.ByteBuffer;

public final class Surface {
  // The view's size in pixels: the buffers' size until the library sets its own.
  public final int width;
  public final int height;
  // Pixels from one row to the next: wider than a row, as many displays pad them.
  public final int stride;
  public final ByteBuffer pixels;

  public Surface(int width, int height, int stride, int rows) {
    this.width = width;
    this.height = height;
    this.stride = stride;
    this.pixels = ByteBuffer.allocateDirect(stride * rows * 4);
  }
}

// The host class as the library sees it, for a plain JVM: the natives that
// JNI_OnLoad registers and the three static host methods the game calls. The
// Android activity of the same name (android/) declares the same members.
package com.glacette.game;

import android.view.Surface;

public final class AppActivity {
  // What the test does when the game calls its host; set before the game starts.
  public interface Host {
    void called(String method);
  }

  public static volatile Host host;

  private AppActivity() {}

  public static native boolean nativeStart(String assetFolder, String writableFolder, int width, int height);
  public static native boolean nativeFrame(double seconds);
  public static native void nativeTouchesBegan(int[] ids, float[] xy);
  public static native void nativeTouchesMoved(int[] ids, float[] xy);
  public static native void nativeTouchesEnded(int[] ids, float[] xy);
  public static native void nativeTouchesCancelled(int[] ids, float[] xy);
  public static native void nativeBackKey();
  public static native void nativePause();
  public static native void nativeResume();
  public static native void nativeStop();
  public static native boolean nativeLayout(int width, int height, int insetLeft, int insetTop, int insetRight,
                                           int insetBottom, int[] viewport);
  public static native void nativeSurface(Surface surface);
  // Whether the host kept the keepsake saveImage or shareImage was handed; any thread.
  public static native void nativeKept(boolean kept);

  public static void displayInterstitial() { host.called("displayInterstitial"); }
  public static void saveImage() { host.called("saveImage"); }
  public static void shareImage() { host.called("shareImage"); }
}

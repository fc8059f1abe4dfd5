// The view the game plays in: the whole window, edge to edge, black, with the
// game's surface laid out inside it where the library says the picture goes
// (the largest 3:4 rectangle clear of the system bars and the display cutout).
// The surface's buffers are the picture's own size, 768 x 1024: the library
// writes each frame straight into them and the display scales them onto the
// rectangle, so a frame costs one copy on the CPU and no scaling at all.
//
// Every native runs on one thread of its own, the game's thread (a looper
// thread, so Choreographer paces its frames): touches, keys, sizes and
// lifecycle calls from the interface thread are posted to it, never called
// directly, because the library refuses calls from any other thread. Touches
// go over in this view's pixels as they are; the library maps them through the
// same rectangle the picture is shown in.
package com.glacette.game;

import android.content.res.AssetManager;
import android.graphics.Canvas;
import android.graphics.Color;
import android.graphics.Paint;
import android.os.Build;
import android.os.Handler;
import android.os.HandlerThread;
import android.util.Log;
import android.view.Choreographer;
import android.view.DisplayCutout;
import android.view.MotionEvent;
import android.view.Surface;
import android.view.SurfaceHolder;
import android.view.SurfaceView;
import android.view.WindowInsets;
import android.widget.FrameLayout;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

final class GameView extends FrameLayout implements SurfaceHolder.Callback, Choreographer.FrameCallback {
  static final int PICTURE_WIDTH = 768;
  static final int PICTURE_HEIGHT = 1024;

  private final AppActivity activity;
  private final SurfaceView surfaceView;
  private final HandlerThread thread = new HandlerThread("game");
  private final Handler game;

  // On the interface thread: the insets last dispatched, and where the surface goes.
  private int insetLeft, insetTop, insetRight, insetBottom;
  private int placedX, placedY, placedWidth, placedHeight;
  // Written by the game's thread while the assets are copied, drawn by this view.
  private volatile float progress = -1;
  private final Paint bar = new Paint();

  // Touched on the game's thread only.
  private boolean started;
  private boolean starting;
  private boolean paused;
  private boolean framing;
  private boolean hasSurface;
  private long lastFrameNanos;
  private final int[] viewport = new int[4];

  GameView(AppActivity activity) {
    super(activity);
    this.activity = activity;
    setBackgroundColor(Color.BLACK);
    setWillNotDraw(false);
    surfaceView = new SurfaceView(activity);
    // The buffers stay at the picture's size whatever the surface's size on screen.
    surfaceView.getHolder().setFixedSize(PICTURE_WIDTH, PICTURE_HEIGHT);
    surfaceView.getHolder().addCallback(this);
    addView(surfaceView, new FrameLayout.LayoutParams(0, 0));
    thread.start();
    game = new Handler(thread.getLooper());
    setFocusable(true);
    setFocusableInTouchMode(true);
  }

  // --- size, insets and where the picture goes -----------------------------------------

  // Android 10 has only the insets Android 11 deprecated for WindowInsets.getInsets.
  @Override
  @SuppressWarnings("deprecation")
  public WindowInsets onApplyWindowInsets(WindowInsets insets) {
    int left, top, right, bottom;
    if (Build.VERSION.SDK_INT >= 30) {
      android.graphics.Insets bars =
          insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
      left = bars.left;
      top = bars.top;
      right = bars.right;
      bottom = bars.bottom;
    } else {
      left = insets.getSystemWindowInsetLeft();
      top = insets.getSystemWindowInsetTop();
      right = insets.getSystemWindowInsetRight();
      bottom = insets.getSystemWindowInsetBottom();
      DisplayCutout cutout = insets.getDisplayCutout();
      if (cutout != null) {
        left = Math.max(left, cutout.getSafeInsetLeft());
        top = Math.max(top, cutout.getSafeInsetTop());
        right = Math.max(right, cutout.getSafeInsetRight());
        bottom = Math.max(bottom, cutout.getSafeInsetBottom());
      }
    }
    if (left != insetLeft || top != insetTop || right != insetRight || bottom != insetBottom) {
      insetLeft = left;
      insetTop = top;
      insetRight = right;
      insetBottom = bottom;
      layOutGame(getWidth(), getHeight());
    }
    return insets;
  }

  @Override
  protected void onSizeChanged(int w, int h, int oldW, int oldH) {
    super.onSizeChanged(w, h, oldW, oldH);
    layOutGame(w, h);
  }

  // The game starts with the first size the view has (the frame size it decides
  // its device flag by); every size and inset after it goes to the library,
  // which answers where the picture goes now.
  private void layOutGame(int w, int h) {
    if (w <= 0 || h <= 0) return;
    int left = insetLeft, top = insetTop, right = insetRight, bottom = insetBottom;
    game.post(() -> {
      if (!started && !starting) start(w, h);
      if (!started) return;
      if (!AppActivity.nativeLayout(w, h, left, top, right, bottom, viewport)) return;
      int x = viewport[0], y = viewport[1], vw = viewport[2], vh = viewport[3];
      post(() -> placeSurface(x, y, vw, vh));
    });
  }

  private void placeSurface(int x, int y, int w, int h) {
    placedX = x;
    placedY = y;
    placedWidth = w;
    placedHeight = h;
    FrameLayout.LayoutParams place = new FrameLayout.LayoutParams(w, h);
    place.leftMargin = x;
    place.topMargin = y;
    surfaceView.setLayoutParams(place);
  }

  @Override
  protected void onLayout(boolean changed, int l, int t, int r, int b) {
    surfaceView.layout(placedX, placedY, placedX + placedWidth, placedY + placedHeight);
  }

  // --- the surface ------------------------------------------------------------------------

  @Override
  public void surfaceCreated(SurfaceHolder holder) {}

  @Override
  public void surfaceChanged(SurfaceHolder holder, int format, int w, int h) {
    Surface surface = holder.getSurface();
    game.post(() -> {
      if (!started) return;
      AppActivity.nativeSurface(surface);
      hasSurface = true;
      startFrames();
    });
  }

  @Override
  public void surfaceDestroyed(SurfaceHolder holder) {
    // Nothing may draw into a surface that is gone: wait until the game's thread has let go of it.
    CountDownLatch released = new CountDownLatch(1);
    game.post(() -> {
      stopFrames();
      hasSurface = false;
      if (started) AppActivity.nativeSurface(null);
      released.countDown();
    });
    try {
      released.await(1, TimeUnit.SECONDS);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  // --- starting: the assets out of the package, then the game ------------------------

  private void start(int w, int h) {
    starting = true;
    File assets = copyAssets();
    progress = -1;
    postInvalidate();
    if (assets == null) return;
    started = AppActivity.nativeStart(assets.getPath() + "/", activity.getFilesDir().getPath() + "/", w, h);
    if (!started) {
      Log.e(AppActivity.TAG, "the game did not start");
      return;
    }
    AppActivity.nativeFrame(0);
  }

  // The engine opens its pictures, sounds and font by path; they are copied out of
  // the package once per version (about 9 MB), with a bar that shows how far it is,
  // and the copies of older versions go.
  private File copyAssets() {
    long version;
    try {
      version = activity.getPackageManager().getPackageInfo(activity.getPackageName(), 0).getLongVersionCode();
    } catch (Exception e) {
      version = 0;
    }
    File base = activity.getNoBackupFilesDir();
    File root = new File(base, "assets-" + version);
    File done = new File(root, ".complete");
    if (!done.exists()) {
      try {
        List<String> files = new ArrayList<>();
        listTree(activity.getAssets(), "", files);
        for (int i = 0; i < files.size(); i++) {
          copyFile(activity.getAssets(), files.get(i), new File(root, files.get(i)));
          if (i % 16 == 0) {
            progress = (float) (i + 1) / files.size();
            postInvalidate();
          }
        }
        if (!done.createNewFile() && !done.exists()) throw new IOException("cannot mark " + root);
      } catch (IOException e) {
        Log.e(AppActivity.TAG, "cannot copy the game's assets: " + e);
        return null;
      }
    }
    File[] old = base.listFiles((dir, name) -> name.startsWith("assets-") && !name.equals(root.getName()));
    if (old != null)
      for (File folder : old) deleteTree(folder);
    return root;
  }

  private static void listTree(AssetManager assets, String path, List<String> out) throws IOException {
    String[] names = assets.list(path);
    if (names == null || names.length == 0) {
      if (!path.isEmpty()) out.add(path);
      return;
    }
    for (String name : names) {
      // The package's own folders beside the game's.
      if (path.isEmpty() && (name.equals("images") || name.equals("webkit"))) continue;
      listTree(assets, path.isEmpty() ? name : path + "/" + name, out);
    }
  }

  private static void copyFile(AssetManager assets, String path, File to) throws IOException {
    File dir = to.getParentFile();
    if (dir != null && !dir.isDirectory() && !dir.mkdirs()) throw new IOException("cannot make " + dir);
    try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
      byte[] buffer = new byte[1 << 16];
      for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    }
  }

  private static void deleteTree(File file) {
    File[] children = file.listFiles();
    if (children != null)
      for (File child : children) deleteTree(child);
    if (!file.delete()) Log.w(AppActivity.TAG, "cannot remove " + file);
  }

  // While the assets are copied: a bar across the middle, strawberry on cream.
  @Override
  protected void onDraw(Canvas canvas) {
    super.onDraw(canvas);
    float fraction = progress;
    if (fraction < 0) return;
    int width = getWidth(), height = getHeight();
    canvas.drawColor(Color.rgb(255, 240, 214));
    float w = width * 0.6f, h = Math.max(8, height * 0.012f);
    float left = (width - w) / 2, top = (height - h) / 2;
    bar.setColor(Color.rgb(240, 200, 160));
    canvas.drawRect(left, top, left + w, top + h, bar);
    bar.setColor(Color.rgb(232, 96, 118));
    canvas.drawRect(left, top, left + w * fraction, top + h, bar);
  }

  // --- frames: only while there is a surface to show them ---------------------------------

  private void startFrames() {
    if (!started || paused || framing || !hasSurface) return;
    framing = true;
    lastFrameNanos = 0;
    Choreographer.getInstance().postFrameCallback(this);
  }

  private void stopFrames() {
    framing = false;
    Choreographer.getInstance().removeFrameCallback(this);
  }

  @Override
  public void doFrame(long frameNanos) {
    if (!framing) return;
    double seconds = lastFrameNanos == 0 ? 0 : (frameNanos - lastFrameNanos) / 1e9;
    lastFrameNanos = frameNanos;
    if (!AppActivity.nativeFrame(seconds)) {
      framing = false;
      activity.gameEnded();
      return;
    }
    Choreographer.getInstance().postFrameCallback(this);
  }

  // --- lifecycle, from the interface thread -------------------------------------------

  void pause() {
    game.post(() -> {
      if (!started || paused) return;
      paused = true;
      stopFrames();
      AppActivity.nativePause();
    });
  }

  void resume() {
    game.post(() -> {
      if (!started || !paused) return;
      paused = false;
      AppActivity.nativeResume();
      startFrames();
    });
  }

  void stop() {
    game.post(() -> {
      stopFrames();
      if (started) AppActivity.nativeStop();
      started = false;
    });
    thread.quitSafely();
  }

  void backKey() {
    game.post(() -> {
      if (started) AppActivity.nativeBackKey();
    });
  }

  // --- touches: ids and this view's pixels, several fingers at once -------------------

  // Every touch is this view's, bars and all, never the surface's.
  @Override
  public boolean onInterceptTouchEvent(MotionEvent e) {
    return true;
  }

  @Override
  public boolean onTouchEvent(MotionEvent e) {
    int action = e.getActionMasked();
    int[] ids;
    float[] xy;
    if (action == MotionEvent.ACTION_DOWN || action == MotionEvent.ACTION_POINTER_DOWN
        || action == MotionEvent.ACTION_UP || action == MotionEvent.ACTION_POINTER_UP) {
      int i = e.getActionIndex();
      ids = new int[] {e.getPointerId(i)};
      xy = new float[] {e.getX(i), e.getY(i)};
    } else {
      int n = e.getPointerCount();
      ids = new int[n];
      xy = new float[2 * n];
      for (int i = 0; i < n; i++) {
        ids[i] = e.getPointerId(i);
        xy[2 * i] = e.getX(i);
        xy[2 * i + 1] = e.getY(i);
      }
    }
    game.post(() -> {
      if (!started) return;
      switch (action) {
        case MotionEvent.ACTION_DOWN:
        case MotionEvent.ACTION_POINTER_DOWN: AppActivity.nativeTouchesBegan(ids, xy); break;
        case MotionEvent.ACTION_MOVE: AppActivity.nativeTouchesMoved(ids, xy); break;
        case MotionEvent.ACTION_UP:
        case MotionEvent.ACTION_POINTER_UP: AppActivity.nativeTouchesEnded(ids, xy); break;
        case MotionEvent.ACTION_CANCEL: AppActivity.nativeTouchesCancelled(ids, xy); break;
        default: break;
      }
    });
    return true;
  }
}

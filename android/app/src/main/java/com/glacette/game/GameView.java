// The view the game plays in. Every native runs on one thread of its own, the
// game's thread (a looper thread, so Choreographer paces its frames): touches,
// keys and lifecycle calls from the interface thread are posted to it, never
// called directly, because the library refuses calls from any other thread.
// Each frame's picture is read into a direct buffer, copied into a bitmap and
// drawn letterboxed onto the surface.
package com.glacette.game;

import android.content.res.AssetManager;
import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.Color;
import android.graphics.Paint;
import android.graphics.RectF;
import android.os.Handler;
import android.os.HandlerThread;
import android.util.Log;
import android.view.Choreographer;
import android.view.MotionEvent;
import android.view.SurfaceHolder;
import android.view.SurfaceView;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

final class GameView extends SurfaceView implements SurfaceHolder.Callback, Choreographer.FrameCallback {
  private final AppActivity activity;
  private final HandlerThread thread = new HandlerThread("game");
  private final Handler game;

  // Touched on the game's thread only.
  private boolean started;
  private boolean paused;
  private boolean framing;
  private long lastFrameNanos;
  private int width, height;
  // The picture's place in the view now, and in the view the game was started
  // with, which the library maps touches by.
  private PictureFrame frame;
  private PictureFrame startFrame;
  private final ByteBuffer pixels = ByteBuffer.allocateDirect(PictureFrame.BYTES);
  private final Bitmap picture = Bitmap.createBitmap(PictureFrame.WIDTH, PictureFrame.HEIGHT, Bitmap.Config.ARGB_8888);
  private final Paint smooth = new Paint(Paint.FILTER_BITMAP_FLAG);
  private final Paint bar = new Paint();

  GameView(AppActivity activity) {
    super(activity);
    this.activity = activity;
    thread.start();
    game = new Handler(thread.getLooper());
    getHolder().addCallback(this);
    setFocusable(true);
    setFocusableInTouchMode(true);
  }

  // --- surface ----------------------------------------------------------------------

  @Override
  public void surfaceCreated(SurfaceHolder holder) {}

  @Override
  public void surfaceChanged(SurfaceHolder holder, int format, int w, int h) {
    game.post(() -> {
      width = w;
      height = h;
      frame = PictureFrame.forView(w, h);
      if (!started) start();
      startFrames();
    });
  }

  @Override
  public void surfaceDestroyed(SurfaceHolder holder) {
    // Nothing may draw into a surface that is gone: wait until the game's thread has stopped.
    CountDownLatch stopped = new CountDownLatch(1);
    game.post(() -> {
      stopFrames();
      stopped.countDown();
    });
    try {
      stopped.await(1, TimeUnit.SECONDS);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  // The game starts on the first surface, with the size it has then (the frame
  // size the game decides its device flag by).
  private void start() {
    File assets = copyAssets();
    if (assets == null) return;
    started = AppActivity.nativeStart(assets.getPath() + "/", activity.getFilesDir().getPath() + "/", width, height);
    if (!started) {
      Log.e(AppActivity.TAG, "the game did not start");
      return;
    }
    startFrame = frame;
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
          if (i % 16 == 0) showProgress((float) (i + 1) / files.size());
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

  // A bar across the middle of the screen, strawberry on cream.
  private void showProgress(float fraction) {
    Canvas canvas = getHolder().lockCanvas();
    if (canvas == null) return;
    try {
      canvas.drawColor(Color.rgb(255, 240, 214));
      float w = width * 0.6f, h = Math.max(8, height * 0.012f);
      float left = (width - w) / 2, top = (height - h) / 2;
      bar.setColor(Color.rgb(240, 200, 160));
      canvas.drawRect(left, top, left + w, top + h, bar);
      bar.setColor(Color.rgb(232, 96, 118));
      canvas.drawRect(left, top, left + w * fraction, top + h, bar);
    } finally {
      getHolder().unlockCanvasAndPost(canvas);
    }
  }

  // --- frames -----------------------------------------------------------------------

  private void startFrames() {
    if (!started || paused || framing) return;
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
    present();
    Choreographer.getInstance().postFrameCallback(this);
  }

  private void present() {
    if (frame == null || !AppActivity.nativeReadPixels(pixels)) return;
    pixels.rewind();
    picture.copyPixelsFromBuffer(pixels);
    Canvas canvas = getHolder().lockCanvas();
    if (canvas == null) return;
    try {
      canvas.drawColor(Color.BLACK);
      canvas.drawBitmap(picture, null, new RectF(frame.left, frame.top, frame.right(), frame.bottom()), smooth);
    } finally {
      getHolder().unlockCanvasAndPost(canvas);
    }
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

  // --- touches: ids and view pixels, several fingers at once ---------------------------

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
      for (int i = 0; i < ids.length; i++) {
        xy[2 * i] = frame.xIn(startFrame, xy[2 * i]);
        xy[2 * i + 1] = frame.yIn(startFrame, xy[2 * i + 1]);
      }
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

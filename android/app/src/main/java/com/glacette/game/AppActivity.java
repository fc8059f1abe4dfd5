// The host activity: a full-screen portrait view that runs the game's frames on
// a thread of its own, and the three static methods the game calls. Its class
// path, "com/glacette/game/AppActivity", is where libglacette.so registers its
// natives, so the natives below must match the library's table exactly.
package com.glacette.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.Environment;
import android.provider.MediaStore;
import android.util.Log;
import android.view.Surface;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowInsetsController;
import android.window.OnBackInvokedDispatcher;
import android.widget.Toast;
import androidx.core.content.FileProvider;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.security.SecureRandom;
import java.time.LocalDateTime;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

public final class AppActivity extends Activity {
  static final String TAG = "glacette";
  // The keepsake the game writes into its writable folder (getFilesDir()).
  static final String KEEPSAKE = "Image_Save.png";

  static {
    System.loadLibrary("glacette");
  }

  // The activity in front, for the static host methods; null between activities.
  private static volatile AppActivity current;
  // Picture files are written off the game's thread, one at a time.
  private static final ExecutorService pictures = Executors.newSingleThreadExecutor();

  private GameView view;
  private SoundFocus sound;

  // --- natives registered by JNI_OnLoad; every one is called on the game's thread ---

  static native boolean nativeStart(String assetFolder, String writableFolder, int width, int height);
  // The view's size and the insets the picture keeps clear of; `viewport` gets
  // where the picture goes: x, y, width, height, the rectangle for the surface.
  static native boolean nativeLayout(int width, int height, int insetLeft, int insetTop, int insetRight,
                                     int insetBottom, int[] viewport);
  // The surface frames are written into, or null once it is gone.
  static native void nativeSurface(Surface surface);
  static native boolean nativeFrame(double seconds);
  static native void nativeTouchesBegan(int[] ids, float[] xy);
  static native void nativeTouchesMoved(int[] ids, float[] xy);
  static native void nativeTouchesEnded(int[] ids, float[] xy);
  static native void nativeTouchesCancelled(int[] ids, float[] xy);
  static native void nativeBackKey();
  static native void nativePause();
  static native void nativeResume();
  static native void nativeStop();
  // The host's word on each keepsake it is handed, in order: whether it kept it.
  // The only native that any thread may call.
  static native void nativeKept(boolean kept);

  // --- the activity ---------------------------------------------------------------

  @Override
  protected void onCreate(Bundle saved) {
    super.onCreate(saved);
    current = this;
    view = new GameView(this);
    setContentView(view);
    // Edge to edge on every version, as Android 15 has it for an app that targets it:
    // the view takes the whole window and keeps the picture clear of the insets itself.
    if (Build.VERSION.SDK_INT >= 30) getWindow().setDecorFitsSystemWindows(false);
    sound = new SoundFocus(this);
    hideSystemBars();
    // The back gesture from Android 13 on (the manifest opts in); onBackPressed before.
    if (Build.VERSION.SDK_INT >= 33)
      getOnBackInvokedDispatcher().registerOnBackInvokedCallback(OnBackInvokedDispatcher.PRIORITY_DEFAULT,
                                                                 view::backKey);
  }

  @Override
  protected void onResume() {
    super.onResume();
    hideSystemBars();
    sound.take();
    view.resume();
  }

  @Override
  protected void onPause() {
    view.pause();
    sound.release();
    super.onPause();
  }

  @Override
  protected void onDestroy() {
    view.stop();
    if (current == this) current = null;
    super.onDestroy();
  }

  // Below Android 13 only: from 13 on the system calls the callback registered in
  // onCreate instead, and calls this no more.
  @Override
  @SuppressWarnings("deprecation")
  public void onBackPressed() {
    if (Build.VERSION.SDK_INT < 33) view.backKey();
  }

  @Override
  public void onWindowFocusChanged(boolean hasFocus) {
    super.onWindowFocusChanged(hasFocus);
    if (hasFocus) hideSystemBars();
  }

  // Immersive: the bars come back over the game for a while when swiped in.
  @SuppressWarnings("deprecation")
  private void hideSystemBars() {
    if (Build.VERSION.SDK_INT >= 30) {
      WindowInsetsController bars = getWindow().getInsetsController();
      if (bars == null) return;
      bars.hide(WindowInsets.Type.systemBars());
      bars.setSystemBarsBehavior(WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE);
    } else {
      getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_LAYOUT_STABLE
          | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
          | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY);
    }
  }

  // The game has ended (the back key on the title screen).
  void gameEnded() {
    runOnUiThread(this::finish);
  }

  // --- the host methods, called by the game on its thread --------------------------

  // No advertisement SDK: a game for small children may show only child-directed
  // ads, under the store's family rules, and this one shows none.
  public static void displayInterstitial() {
    Log.i(TAG, "interstitial requested; none is shown");
  }

  // The game calls this once the keepsake is written whole; its bytes are read at
  // once, so a later keepsake cannot replace them, and written out off the thread.
  public static void saveImage() {
    AppActivity activity = current;
    byte[] png = readKeepsake(activity);
    if (png == null) {
      nativeKept(false);
      return;
    }
    String name = KeepsakeName.at(LocalDateTime.now());
    ContentResolver resolver = activity.getContentResolver();
    pictures.execute(() -> {
      boolean saved = saveToPictures(resolver, name, png);
      nativeKept(saved);
      activity.runOnUiThread(() -> {
        if (saved) Toast.makeText(activity, R.string.saved, Toast.LENGTH_SHORT).show();
      });
    });
  }

  // Nothing leaves the app before a grown-up has answered the question.
  public static void shareImage() {
    AppActivity activity = current;
    byte[] png = readKeepsake(activity);
    if (png == null) {
      nativeKept(false);
      return;
    }
    File shared = new File(new File(activity.getCacheDir(), "shared"), KeepsakeName.at(LocalDateTime.now()));
    pictures.execute(() -> {
      boolean copied = writeFile(shared, png);
      nativeKept(copied);
      if (!copied) return;
      activity.runOnUiThread(() -> activity.askGrownUp(() -> activity.share(shared)));
    });
  }

  private static byte[] readKeepsake(AppActivity activity) {
    if (activity == null) {
      Log.w(TAG, "no activity to take the keepsake");
      return null;
    }
    try {
      return Files.readAllBytes(new File(activity.getFilesDir(), KEEPSAKE).toPath());
    } catch (IOException e) {
      Log.w(TAG, "cannot read the keepsake: " + e);
      return null;
    }
  }

  // Into the shared Pictures collection, invisible to other apps until it is whole.
  static boolean saveToPictures(ContentResolver resolver, String name, byte[] png) {
    ContentValues values = new ContentValues();
    values.put(MediaStore.Images.Media.DISPLAY_NAME, name);
    values.put(MediaStore.Images.Media.MIME_TYPE, "image/png");
    values.put(MediaStore.Images.Media.RELATIVE_PATH, Environment.DIRECTORY_PICTURES + "/Glacette");
    values.put(MediaStore.Images.Media.IS_PENDING, 1);
    Uri collection = MediaStore.Images.Media.getContentUri(MediaStore.VOLUME_EXTERNAL_PRIMARY);
    Uri item = resolver.insert(collection, values);
    if (item == null) {
      Log.w(TAG, "the Pictures collection refused " + name);
      return false;
    }
    try (OutputStream out = resolver.openOutputStream(item, "w")) {
      if (out == null) throw new IOException("no stream");
      out.write(png);
    } catch (IOException e) {
      Log.w(TAG, "cannot save " + name + ": " + e);
      resolver.delete(item, null, null);
      return false;
    }
    values.clear();
    values.put(MediaStore.Images.Media.IS_PENDING, 0);
    resolver.update(item, values, null, null);
    Log.i(TAG, "saved " + name + " into Pictures");
    return true;
  }

  private static boolean writeFile(File file, byte[] bytes) {
    File dir = file.getParentFile();
    if (dir != null && !dir.isDirectory() && !dir.mkdirs()) return false;
    try (FileOutputStream out = new FileOutputStream(file)) {
      out.write(bytes);
      return true;
    } catch (IOException e) {
      Log.w(TAG, "cannot copy the keepsake for sharing: " + e);
      return false;
    }
  }

  // A question a small child cannot answer; a wrong answer or a dismissal ends it.
  void askGrownUp(Runnable then) {
    if (isFinishing() || isDestroyed()) return;
    ParentalGate gate = ParentalGate.ask(new SecureRandom());
    CharSequence[] answers = new CharSequence[gate.answers.size()];
    for (int i = 0; i < answers.length; i++) answers[i] = String.valueOf(gate.answers.get(i));
    new AlertDialog.Builder(this)
        .setTitle(getString(R.string.gate_title) + "\n" + gate.question)
        .setItems(answers, (dialog, which) -> {
          if (gate.isRight(gate.answers.get(which))) then.run();
        })
        .setNegativeButton(android.R.string.cancel, null)
        .show();
  }

  private void share(File picture) {
    Uri uri = FileProvider.getUriForFile(this, "com.glacette.game.pictures", picture);
    Intent send = new Intent(Intent.ACTION_SEND)
                      .setType("image/png")
                      .putExtra(Intent.EXTRA_STREAM, uri)
                      .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
    Intent chooser = Intent.createChooser(send, getString(R.string.share_title));
    chooser.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
    startActivity(chooser);
  }
}

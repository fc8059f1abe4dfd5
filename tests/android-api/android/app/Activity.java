// developer.android.com/reference/android/app/Activity: the class and most of
// its methods are API level 1; isDestroyed 17, getOnBackInvokedDispatcher 33,
// onBackPressed 5 (deprecated in 33). The Context methods it overrides are
// Context's (see Context.java).
package android.app;

import com.glacette.api.Added;

@Added(1)
public class Activity extends android.content.Context {
  @Added(1) public Activity() {}
  @Added(1) protected void onCreate(android.os.Bundle saved) {}
  @Added(1) protected void onResume() {}
  @Added(1) protected void onPause() {}
  @Added(1) protected void onDestroy() {}
  @Added(5) @Deprecated public void onBackPressed() {}
  @Added(1) public void onWindowFocusChanged(boolean hasFocus) {}
  @Added(1) public void setContentView(android.view.View view) {}
  @Added(1) public android.view.Window getWindow() { return null; }
  @Added(33) public android.window.OnBackInvokedDispatcher getOnBackInvokedDispatcher() { return null; }
  @Added(1) public final void runOnUiThread(Runnable action) {}
  @Added(1) public void finish() {}
  @Added(1) public final void setVolumeControlStream(int streamType) {}
  @Added(1) public boolean isFinishing() { return false; }
  @Added(17) public boolean isDestroyed() { return false; }
  @Added(1) @Override public java.io.File getFilesDir() { return null; }
  @Added(1) @Override public java.io.File getCacheDir() { return null; }
  @Added(21) @Override public java.io.File getNoBackupFilesDir() { return null; }
  @Added(1) @Override public android.content.res.AssetManager getAssets() { return null; }
  @Added(1) @Override public android.content.pm.PackageManager getPackageManager() { return null; }
  @Added(1) @Override public String getPackageName() { return null; }
  @Added(1) @Override public android.content.ContentResolver getContentResolver() { return null; }
  @Added(1) @Override public void startActivity(android.content.Intent intent) {}
}

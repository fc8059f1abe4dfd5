package android.app;

public class Activity extends android.content.Context {
  protected void onCreate(android.os.Bundle saved) {}
  protected void onResume() {}
  protected void onPause() {}
  protected void onDestroy() {}
  public boolean onKeyUp(int keyCode, android.view.KeyEvent event) { return false; }
  public boolean onKeyDown(int keyCode, android.view.KeyEvent event) { return false; }
  public void onWindowFocusChanged(boolean hasFocus) {}
  public void setContentView(android.view.View view) {}
  public android.view.Window getWindow() { return null; }
  public android.window.OnBackInvokedDispatcher getOnBackInvokedDispatcher() { return null; }
  public final void runOnUiThread(Runnable action) {}
  public void finish() {}
  public boolean isFinishing() { return false; }
  public boolean isDestroyed() { return false; }
  @Override public java.io.File getFilesDir() { return null; }
  @Override public java.io.File getCacheDir() { return null; }
  @Override public java.io.File getNoBackupFilesDir() { return null; }
  @Override public android.content.res.AssetManager getAssets() { return null; }
  @Override public android.content.pm.PackageManager getPackageManager() { return null; }
  @Override public String getPackageName() { return null; }
  @Override public android.content.ContentResolver getContentResolver() { return null; }
  @Override public void startActivity(android.content.Intent intent) {}
}

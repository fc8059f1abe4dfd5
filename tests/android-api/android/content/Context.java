package android.content;

public abstract class Context {
  public abstract java.io.File getFilesDir();
  public abstract java.io.File getCacheDir();
  public abstract java.io.File getNoBackupFilesDir();
  public abstract android.content.res.AssetManager getAssets();
  public abstract android.content.pm.PackageManager getPackageManager();
  public abstract String getPackageName();
  public abstract ContentResolver getContentResolver();
  public final String getString(int id) { return null; }
  public abstract void startActivity(Intent intent);
}

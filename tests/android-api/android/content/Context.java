// developer.android.com/reference/android/content/Context: API level 1 (getSystemService and AUDIO_SERVICE too);
// getNoBackupFilesDir 21.
package android.content;

import com.glacette.api.Added;

@Added(1)
public abstract class Context {
  @Added(1) public abstract java.io.File getFilesDir();
  @Added(1) public abstract java.io.File getCacheDir();
  @Added(21) public abstract java.io.File getNoBackupFilesDir();
  @Added(1) public abstract android.content.res.AssetManager getAssets();
  @Added(1) public abstract android.content.pm.PackageManager getPackageManager();
  @Added(1) public abstract String getPackageName();
  @Added(1) public abstract ContentResolver getContentResolver();
  @Added(1) public final String getString(int id) { return null; }
  @Added(1) public abstract void startActivity(Intent intent);
  @Added(1) public static final String AUDIO_SERVICE = "audio";
  @Added(1) public Object getSystemService(String name) { return null; }
}

package android.content.pm;

public class PackageInfo {
  public long getLongVersionCode() { return 0; }
}

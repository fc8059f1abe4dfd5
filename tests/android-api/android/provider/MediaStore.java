// developer.android.com/reference/android/provider/MediaStore: API level 1;
// VOLUME_EXTERNAL_PRIMARY 29. MediaStore.Images.Media: 1, getContentUri(String) 1;
// its columns from MediaStore.MediaColumns: DISPLAY_NAME and MIME_TYPE 1,
// RELATIVE_PATH and IS_PENDING 29.
package android.provider;

import com.glacette.api.Added;

@Added(1)
public final class MediaStore {
  @Added(29) public static final String VOLUME_EXTERNAL_PRIMARY = "external_primary";
  @Added(1)
  public static final class Images {
    @Added(1)
    public static final class Media {
      @Added(1) public static final String DISPLAY_NAME = "_display_name";
      @Added(1) public static final String MIME_TYPE = "mime_type";
      @Added(29) public static final String RELATIVE_PATH = "relative_path";
      @Added(29) public static final String IS_PENDING = "is_pending";
      @Added(1) public static android.net.Uri getContentUri(String volumeName) { return null; }
    }
  }
}

// developer.android.com/reference/android/os/Environment: API level 1;
// DIRECTORY_PICTURES 8.
package android.os;

import com.glacette.api.Added;

@Added(1)
public class Environment {
  @Added(8) public static final String DIRECTORY_PICTURES = "Pictures";
}

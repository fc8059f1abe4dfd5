// The name a saved keepsake gets in the shared Pictures collection: dated to
// the second, so saves never overwrite one another and sort by time.
package com.glacette.game;

import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;

public final class KeepsakeName {
  private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("yyyy-MM-dd-HHmmss");

  private KeepsakeName() {}

  public static String at(LocalDateTime when) { return "Glacette-" + STAMP.format(when) + ".png"; }
}

package com.glacette.game;

public final class R {
  public static final class string {
    public static final int app_name = 1, share_title = 2, gate_title = 3, saved = 4;
  }
}

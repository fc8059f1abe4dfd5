// A host whose interstitial fails: its exception must not outlive the call.
package com.glacette.test;

public final class ThrowingHost {
  public static int saves;

  private ThrowingHost() {}

  public static void displayInterstitial() { throw new IllegalStateException("no advertisement loaded"); }
  public static void saveImage() { saves++; }
}

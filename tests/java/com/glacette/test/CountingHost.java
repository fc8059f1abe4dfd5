// A host activity class for the bridge tests: the three host methods, each
// counting its calls where the native side reads them back.
package com.glacette.test;

public final class CountingHost {
  public static int interstitials;
  public static int saves;
  public static int shares;

  private CountingHost() {}

  public static void displayInterstitial() { interstitials++; }
  public static void saveImage() { saves++; }
  public static void shareImage() { shares++; }
}

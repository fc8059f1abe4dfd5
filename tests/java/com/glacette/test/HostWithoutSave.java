// A host that never learnt to save: the bridge must skip the call cleanly.
package com.glacette.test;

public final class HostWithoutSave {
  public static int interstitials;
  public static int shares;

  private HostWithoutSave() {}

  public static void displayInterstitial() { interstitials++; }
  public static void shareImage() { shares++; }
}

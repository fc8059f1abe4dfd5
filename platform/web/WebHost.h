// The page's answer to the game's three host calls, registered as a native
// host class under AppActivityClassName: the interstitial request is only
// logged; save hands the keepsake to the browser as a download named
// "Glacette YYYY-MM-DD HH-MM-SS.png"; share offers it to the system's share
// sheet where the browser can share files, and downloads it otherwise.
#pragma once

class WebHost {
 public:
  WebHost() = delete;
  // Registers the host class; call once before the game launches.
  static void install();
};

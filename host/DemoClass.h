// The game's one doorway to its host: an interstitial advertisement, and
// saving or sharing the keepsake picture. Each operation calls one static
// "()V" method of the host class named by AppActivityClassName, looked up
// afresh on every call; a missing class or method makes it do nothing.
#pragma once

class DemoClass {
 public:
  DemoClass() = delete;

  // Host method "displayInterstitial".
  static void Show_Intertitial_Ad();
  // Host method "saveImage": the host takes "Image_Save.png" from the writable folder.
  static void saveImage();
  // Host method "shareImage", on the same picture.
  static void share();

  // A Java host's word on the keepsake it was last handed and has not yet spoken
  // of (calls are answered in the order they were made): whether it kept it (a
  // picture saved into the gallery, a copy made to share). Safe on any thread: the
  // host's copy runs on a thread of its own.
  static void keptByHost(bool kept);
  // Drops the calls still waiting for a word (a game that ends, or starts afresh):
  // they are reported not kept, and a late word is only logged.
  static void forgetWaitingHosts();
};

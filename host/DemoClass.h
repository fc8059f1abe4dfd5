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
};

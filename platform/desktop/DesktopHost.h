// The desktop's answer to the game's three host calls, registered as a native
// host class under AppActivityClassName: the interstitial request is only
// logged, save copies the keepsake picture into the user's Pictures folder
// under a new dated name once this call's picture is written, and share does the
// same and opens the copy with the desktop's default viewer.
#pragma once

#include <string>

class DesktopHost {
 public:
  DesktopHost() = delete;

  // Registers the host class; call once before the game launches.
  static void install();

  // Where saved pictures go; "" (the default) means the user's Pictures folder.
  static void setPicturesFolder(const std::string& dir);
  // The program that opens a shared picture, found on PATH ("xdg-open" for a window).
  // None by default: a run without a window saves the picture and starts nothing.
  static void setOpener(const std::string& argv0);

  // The folder pictures are saved into now.
  static std::string picturesFolder();
  // XDG_PICTURES_DIR from the text of a user-dirs.dirs file, with a leading $HOME
  // expanded; `home` + "/Pictures" when it names no usable folder.
  static std::string picturesFolderFrom(const std::string& userDirs, const std::string& home);

  // Copies the keepsake into the Pictures folder at once, whole or not at all;
  // returns the new file's path, or "" (and one log line) when nothing was saved.
  // Save and share call it only once this call's keepsake was written.
  static std::string saveKeepsake();

  // Clears away the hidden temporary files that a copy cut short by a kill left in
  // the Pictures folder; call once at start.
  static void removeLeftOvers();

  // Waits until every opener started has exited. Each is reaped as it exits anyway.
  static void waitForOpeners();
};

// The user's folders as the desktop names them in ~/.config/user-dirs.dirs, a
// file of shell assignments such as XDG_PICTURES_DIR="$HOME/Pictures".
#pragma once

#include <string>

namespace desktop {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file (the last assignment
// wins, as in the shell), with a leading $HOME expanded; `home` + "/Pictures"
// when it names no absolute folder.
std::string picturesFolderFromUserDirs(const std::string& text, const std::string& home);

}  // namespace desktop

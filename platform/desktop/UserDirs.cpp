/*
 * Scans the text line by line for the pictures key, strips the shell quoting from its value, and
 * resolves the last value found against the home folder.
 */
#include "platform/desktop/UserDirs.h"

#include <sstream>

namespace desktop {

namespace {

// The value of a user-dirs.dirs line, unquoted and unescaped as the shell would.
std::string unquote(const std::string& raw) {
  std::string v = raw;
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.pop_back();
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    // A backslash right before the closing quote has nothing to escape, so it is kept as it is.
    if (v[i] == '\\' && i + 2 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

}  // namespace

std::string picturesFolderFromUserDirs(const std::string& text, const std::string& home) {
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    static const std::string kKey = "XDG_PICTURES_DIR=";
    if (line.compare(start, kKey.size(), kKey) != 0) continue;
    found = unquote(line.substr(start + kKey.size()));
  }
  // "$HOME/Pics" with home "/home/u" loses its first five characters and gives "/home/u/Pics";
  // "$HOMER/x" does not match and ends at the default.
  if (found == "$HOME" || found.rfind("$HOME/", 0) == 0) return home + found.substr(5);
  if (!found.empty() && found.front() == '/') return found;
  return home + "/Pictures";
}

}  // namespace desktop

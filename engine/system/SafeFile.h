// Files written whole or not at all, safely even in a folder others can write to:
// the bytes go to a fresh file of unpredictable name beside the target, created
// exclusively and never through a link, flushed to the disk, and only then
// renamed to the target, after which the folder itself is flushed. A reader
// sees the old file or the new one, whole; a link planted anywhere is never
// written through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SafeFile {
 public:
  // A fresh temporary file in `folder`; `hint` (a bare name) only makes its name readable.
  SafeFile(const std::string& folder, const std::string& hint);
  ~SafeFile();  // removes the temporary file unless it was published
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool write(const void* data, size_t size);
  // Flushes and closes the temporary file, then renames it to the bare `name` in the
  // same folder. Without `replace`, an existing `name` is kept: false with
  // lastError() == EEXIST, and the temporary file stays for another name.
  bool publish(const std::string& name, bool replace);

  // errno of the latest failure, and its text.
  int lastError() const { return err_; }
  std::string error() const;

 private:
  bool fail(int err);
  int dirFd_ = -1;
  int fd_ = -1;
  bool flushed_ = false;
  std::string temp_;
  int err_ = 0;
};

// Removes what SafeFile leaves behind when the program is killed during a write:
// in `folder`, regular files of this user named "." + hint + "." + 16 hex digits +
// ".tmp" (any hint when `hint` is empty), unchanged for `olderThanSeconds` (a write
// still running, of another copy of the game, is younger). Links, folders and
// others' files are never touched. Returns how many went, with one log line if any.
int removeLeftOverTemporaries(const std::string& folder, const std::string& hint, double olderThanSeconds = 60);

// Reads the whole of the file at `path` into `out` in one go (a picture or a sound
// byte by byte through a stream iterator cost a frame on a phone). False, with `out`
// empty, when it cannot be opened or read.
bool readFileWhole(const std::string& path, std::vector<uint8_t>& out);

// Writes `size` bytes to `path` as SafeFile does, replacing what was there.
// False, with `error` set and nothing changed, on failure.
bool writeFileWhole(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace engine

// Where the desktop program finds the game's assets. An installed program keeps
// them in share/glacette beside its bin/ folder, wherever the prefix is (/usr,
// /usr/local, a home folder), so the program looks there relative to itself; a
// program run from its build tree falls back to the source tree's assets.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// The folder the running program lives in, links resolved ("" when unknown).
std::string programFolder();

// The folders to look in, in order: the installed one (`installedRelative` from
// `programDir`), then the build tree's `buildTree`; empty entries are left out.
std::vector<std::string> assetCandidates(const std::string& programDir, const std::string& installedRelative,
                                         const std::string& buildTree);

// "" when `dir` holds the game's assets; otherwise why not, as a few words
// ("no such folder", "it has no Title.png").
std::string whyNotTheGame(const std::string& dir);

// The first candidate that holds the game, or "" when none does.
std::string findAssets(const std::vector<std::string>& candidates);

}  // namespace desktop

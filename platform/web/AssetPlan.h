// The pictures of every screen in the order play reaches them, for each flavour:
// the build packs the page's assets by it (tools/web/pack.py), so each screen's
// files can be fetched ahead of it.
#pragma once

#include <string>

// One JSON object: {"screens": [{"screen": "PlayArea_1", "flavour": "mango", "pictures": [...]}, ...]};
// a screen whose pictures do not depend on the flavour has "flavour": "".
std::string assetPlanJson();

"""Remakes every picture of the game into assets/, the same bytes on every run.

    /usr/bin/python3 tools/art/make_all.py [--out DIR]

Then the pictures are recompressed losslessly (recompress.py: only those that
changed since the last run). Into assets/, it then refreshes the README's strip of screens (tools/readme_strip.py)
when the game is built, since the strip shows these pictures.
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style  # noqa: E402
import backgrounds  # noqa: E402
import cutting  # noqa: E402
import buttons  # noqa: E402
import bench  # noqa: E402
import mould  # noqa: E402
import serving  # noqa: E402
import juicer  # noqa: E402
import toppings  # noqa: E402
import icon  # noqa: E402
import hints  # noqa: E402
import recompress  # noqa: E402

MODULES = [backgrounds, cutting, buttons, bench, mould, serving, juicer, toppings, icon, hints]


def main():
    # --out DIR writes elsewhere, e.g. to compare a fresh run with the committed pictures
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        style.OUT_DIR = os.path.abspath(sys.argv[2])
    os.makedirs(style.OUT_DIR, exist_ok=True)
    for m in MODULES:
        m.make()
        print("made", m.__name__)
    if recompress.run(style.OUT_DIR) != 0:
        sys.exit(1)
    if len(sys.argv) == 1:
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        if os.path.exists(os.path.join(root, "build", "release", "glacette")):
            subprocess.run([sys.executable, os.path.join(root, "tools", "readme_strip.py")], check=True,
                           stderr=subprocess.DEVNULL)
        else:
            print("the README's strip is not refreshed until the game is built: tools/readme_strip.py")


if __name__ == "__main__":
    main()

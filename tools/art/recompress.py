"""Recompresses the pictures in assets/ losslessly with zopflipng (Debian's zopfli).

    /usr/bin/python3 tools/art/recompress.py [--out DIR] [FILE ...]

The art tools write each picture as cairo or Pillow deflate it; this pass packs
it again, a fifth or so smaller, with the very same pixels: each result is
decoded beside its input and kept only when every channel of every pixel,
transparent ones too, is equal. A result is kept only when it is smaller.

`recompressed.txt` beside this file records, for each picture, the bytes the art
tools made and the bytes that replaced them (SHA-256 of each). When a tool makes
the same bytes again (`keep_or_write`, called by style.save), the recompressed
file stays as it is, so a rerun recompresses only the pictures that changed, and a
run into another folder (make_all.py --out) takes the recompressed file from
assets/ instead of deflating it again. With no FILE, every PNG of the folder is
looked at; those already recompressed cost one hash each.
"""

import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
MANIFEST = os.path.join(HERE, "recompressed.txt")

try:
    from PIL import Image
except ImportError:  # only the pixel check needs it: without it nothing is recompressed
    Image = None


def sha(data):
    return hashlib.sha256(data).hexdigest()


def read_manifest():
    """name -> (sha of the bytes made, sha of the bytes kept)"""
    out = {}
    if os.path.exists(MANIFEST):
        with open(MANIFEST, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                name, made, kept = line.rstrip("\n").split("\t")
                out[name] = (made, kept)
    return out


def write_manifest(entries):
    lines = ["# picture\tSHA-256 of the bytes the art tools made\tSHA-256 of its recompressed file (tools/art/recompress.py)"]
    lines += [f"{n}\t{m}\t{k}" for n, (m, k) in sorted(entries.items())]
    write_whole(MANIFEST, ("\n".join(lines) + "\n").encode())


def write_whole(path, data):
    tmp = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".tmp")
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def file_sha(path):
    try:
        with open(path, "rb") as f:
            return sha(f.read())
    except OSError:
        return None


def keep_or_write(path, data):
    """Writes a picture the art tools made, unless its recompressed form is already there.

    Returns True when the file was written (and so waits for the pass)."""
    name = os.path.basename(path)
    entry = read_manifest().get(name)
    if entry and entry[0] == sha(data):
        if file_sha(path) == entry[1]:
            return False
        canonical = os.path.join(ASSETS, name)
        if os.path.abspath(canonical) != os.path.abspath(path) and file_sha(canonical) == entry[1]:
            shutil.copyfile(canonical, path + ".tmp")
            os.replace(path + ".tmp", path)
            return False
    write_whole(path, data)
    return True


def pixels(data):
    img = Image.open(io.BytesIO(data))
    img.load()
    return img.size, img.convert("RGBA").tobytes()


def recompress_one(path):
    """-> (name, made sha, kept sha, bytes before, bytes after), or an error string."""
    with open(path, "rb") as f:
        made = f.read()
    with tempfile.TemporaryDirectory(prefix="glacette-zopfli-") as tmp:
        out = os.path.join(tmp, "out.png")
        # Quiet, overwrite; the default filter strategies and iterations, which repeat exactly.
        r = subprocess.run(["zopflipng", "-y", path, out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0 or not os.path.exists(out):
            return f"{path}: zopflipng failed: {r.stderr.decode(errors='replace').strip()}"
        with open(out, "rb") as f:
            packed = f.read()
    if pixels(packed) != pixels(made):
        return f"{path}: zopflipng changed pixels; the picture is left as made"
    kept = packed if len(packed) < len(made) else made
    if kept is not made:
        write_whole(path, kept)
    return (os.path.basename(path), sha(made), sha(kept), len(made), len(kept))


def run(folder, files=None):
    if Image is None or shutil.which("zopflipng") is None:
        print("recompress: needs zopflipng (zopfli) and Pillow (python3-pil); pictures left as made", file=sys.stderr)
        return 1
    entries = read_manifest()
    if files is None:
        files = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".png"))
    todo = [p for p in files if entries.get(os.path.basename(p), ("", ""))[1] != file_sha(p)]
    if not todo:
        return 0
    workers = max(1, min(8, os.cpu_count() or 1))
    with ThreadPoolExecutor(workers) as pool:
        results = list(pool.map(recompress_one, todo))
    failed = [r for r in results if isinstance(r, str)]
    done = [r for r in results if not isinstance(r, str)]
    for r in failed:
        print("recompress:", r, file=sys.stderr)
    # Only assets/ is what the manifest describes.
    if os.path.abspath(folder) == os.path.abspath(ASSETS):
        for name, made, kept, _, _ in done:
            entries[name] = (made, kept)
        names = {n for n in os.listdir(ASSETS) if n.endswith(".png")}
        write_manifest({n: e for n, e in entries.items() if n in names})
    before = sum(r[3] for r in done)
    after = sum(r[4] for r in done)
    print(f"recompressed {len(done)} picture(s): {before} -> {after} bytes")
    return 1 if failed else 0


def main(argv):
    folder = ASSETS
    if len(argv) >= 2 and argv[0] == "--out":
        folder = os.path.abspath(argv[1])
        argv = argv[2:]
    files = [os.path.abspath(a) for a in argv] or None
    return run(folder, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Packs the game's assets for the page into packages fetched in the order play
reaches them: the title's (with the font and the particle files) before the
first picture, then the flavour screen's, the sounds, the voices, the music,
and each step's pictures, those every flavour shares apart from each flavour's
own, so a flavour's pictures are fetched only once it is chosen.

    tools/web/pack.py PLAN.json ASSETS OUT   (writes OUT/packages/, prints the list as JSON)

PLAN is what the page's module prints with --asset-plan: every screen's pictures.
A package is its files one after another; the list says where each lies, and a
picture's size, so the game can lay a screen out before its pixels arrive.
"""
import hashlib
import json
import os
import struct
import sys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return list(struct.unpack(">II", head[16:24]))


def main():
    plan_path, assets, out = sys.argv[1:4]
    with open(plan_path) as f:
        plan = json.load(f)["screens"]
    every = []
    for top, dirs, files in os.walk(assets):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(top, name), assets)
            # The folder's notes are for developers; the font's licence stays beside it.
            if name == "README.md":
                continue
            every.append(rel)
    packed = {}
    packages = []

    def package(name, files, group=""):
        files = [f for f in files if f in every and f not in packed]
        if not files:
            return
        for f in files:
            packed[f] = name
        packages.append({"name": name, "group": group, "files": files})

    def pictures(screen, flavour=None):
        return [n for s in plan if s["screen"] == screen and (flavour is None or s["flavour"] == flavour)
                for n in s["pictures"]]

    flavours = []
    for s in plan:
        if s["flavour"] and s["flavour"] not in flavours:
            flavours.append(s["flavour"])
    package("title", pictures("MainScreen") + [f for f in every if f.startswith("fonts/") or f.endswith(".plist")])
    package("flavours", pictures("LevelScreen"))
    package("sounds", [f for f in every if f.endswith(".mp3") and "/" not in f and f != "mainbg.mp3"] +
            [f for f in every if f.startswith("sfx/")])
    package("voice", [f for f in every if f.startswith("voice/")])
    package("music", ["mainbg.mp3"])
    steps = []
    for s in plan:
        if s["screen"] not in steps and s["screen"].startswith("PlayArea_"):
            steps.append(s["screen"])
    for step in steps:
        lists = {f: pictures(step, f) for f in flavours}
        shared = [n for n in lists[flavours[0]] if all(n in lists[f] for f in flavours)]
        package(step, shared)
        for f in flavours:
            package("%s-%s" % (step, f), lists[f], f)
    # Whatever no screen names (written or drawn by other means) comes last.
    package("rest", every)

    os.makedirs(os.path.join(out, "packages"), exist_ok=True)
    listing = []
    for p in packages:
        blob = bytearray()
        files = []
        for f in p["files"]:
            with open(os.path.join(assets, f), "rb") as fh:
                data = fh.read()
            entry = [f, len(blob), len(data)]
            size = png_size(os.path.join(assets, f)) if f.endswith(".png") else None
            if size:
                entry += size
            files.append(entry)
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:16]
        path = os.path.join(out, "packages", p["name"] + ".data")
        old = None
        if os.path.exists(path):
            with open(path, "rb") as fh:
                old = fh.read()
        if old != blob:  # untouched packages keep their time, and their compressed copies
            with open(path, "wb") as fh:
                fh.write(blob)
        listing.append({"name": p["name"], "url": "packages/%s.data?v=%s" % (p["name"], digest), "bytes": len(blob),
                        "group": p["group"], "files": files})
    keep = {p["name"] + ".data" for p in packages}
    for f in os.listdir(os.path.join(out, "packages")):
        if f.split(".data")[0] + ".data" not in keep:
            os.remove(os.path.join(out, "packages", f))
    json.dump(listing, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Checks the balance of the game's sounds, as the player will hear them.

  check_levels.py MUSIC.mp3 EFFECT.mp3 ... [A.mp3+B.mp3+... ...]

Decodes each file with sox and prints, per file: its length, its size, its
peak, and its loudness (the RMS of its loudest 50 ms for an effect; of the
whole tune for the music), all in dB below full scale. Exits 1 unless:

  every effect peaks at least 3 dB under full scale (no clipping on any device),
  every effect's loudest moment stands at least 3 dB over the music's average
    (an effect answers the finger over the tune, never drowned by it),
  the music peaks under the loudest effect,
  every effect file is under 40 KB and at most 3.5 s long (short, and light to ship),
  sounds the game starts together (an argument joining them with "+", as the
    button click and the pour it sets off) never clip, even over the music's peak.
"""

import array
import math
import os
import subprocess
import sys

RATE = 44100
PEAK_CEILING_DB = -3.0
OVER_MUSIC_DB = 3.0
MAX_BYTES = 40 * 1024
MAX_SECONDS = 3.5
WINDOW = int(0.05 * RATE)


def decode(path):
    raw = subprocess.run(
        ["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-r", str(RATE), "-c", "1", "-"],
        check=True, capture_output=True).stdout
    a = array.array("f")
    a.frombytes(raw)
    if sys.byteorder != "little":
        a.byteswap()
    return a


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def loudest_window_rms(a):
    squares = [x * x for x in a]
    if len(squares) <= WINDOW:
        return math.sqrt(sum(squares) / max(1, len(squares)))
    run = sum(squares[:WINDOW])
    best = run
    for i in range(WINDOW, len(squares)):
        run += squares[i] - squares[i - WINDOW]
        best = max(best, run)
    return math.sqrt(max(best, 0) / WINDOW)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    music = decode(sys.argv[1])
    music_rms = db(math.sqrt(sum(x * x for x in music) / len(music)))
    music_peak = db(max(abs(x) for x in music))
    print(f"{'music ' + os.path.basename(sys.argv[1]):28} {len(music) / RATE:6.2f} s  peak {music_peak:6.1f} dB"
          f"  average {music_rms:6.1f} dB")
    failures = []
    loudest_peak = -200.0
    for group in (a for a in sys.argv[2:] if "+" in a):
        parts = [decode(p) for p in group.split("+")]
        together = [sum(p[i] for p in parts if i < len(p)) for i in range(max(len(p) for p in parts))]
        worst = db(max(abs(x) for x in together) + 10 ** (music_peak / 20))
        names = " + ".join(os.path.basename(p) for p in group.split("+"))
        print(f"{names:60} together over the music's peak {worst:6.1f} dB")
        if worst > 0:
            failures.append(f"{names} together clip over the music")
    for path in (a for a in sys.argv[2:] if "+" not in a):
        a = decode(path)
        name = os.path.basename(path)
        seconds = len(a) / RATE
        size = os.path.getsize(path)
        peak = db(max(abs(x) for x in a))
        loud = db(loudest_window_rms(a))
        loudest_peak = max(loudest_peak, peak)
        print(f"{name:28} {seconds:6.2f} s  peak {peak:6.1f} dB  loudest {loud:6.1f} dB  {size / 1024:5.1f} KB")
        if peak > PEAK_CEILING_DB:
            failures.append(f"{name} peaks at {peak:.1f} dB, over {PEAK_CEILING_DB} dB")
        if loud < music_rms + OVER_MUSIC_DB:
            failures.append(f"{name} at {loud:.1f} dB does not stand {OVER_MUSIC_DB} dB over the music")
        if size >= MAX_BYTES:
            failures.append(f"{name} is {size} bytes")
        if seconds > MAX_SECONDS:
            failures.append(f"{name} lasts {seconds:.2f} s")
    if music_peak >= loudest_peak:
        failures.append(f"the music peaks at {music_peak:.1f} dB, over every effect")
    for f in failures:
        print("check_levels: " + f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

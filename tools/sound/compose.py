#!/usr/bin/python3
"""Synthesises Glacette's music and click sound as raw audio for make_sounds.sh.

  compose.py tune OUT.f32   the title-to-exit loop, 32-bit float stereo, 44.1 kHz
  compose.py pop  OUT.f32   the button pop, 32-bit float mono, 44.1 kHz

The tune is rendered as a circle: every sound that rings past the last bar is
folded back onto the first bars, so the file is one period of an endless
performance and its end meets its start sample for sample. Everything is
computed from the score below with no randomness, so each run gives the same
bytes.
"""

import array
import math
import sys

RATE = 44100
BPM = 105                      # 105 bpm makes a beat exactly 25200 samples
BEAT = RATE * 60 // BPM
EIGHTH = BEAT // 2
BAR = 4 * BEAT

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C5', 'Bb3', 'F#4' -> MIDI note number (C4 = 60)."""
    n = NOTE_INDEX[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def freq(name):
    return 440.0 * 2.0 ** ((midi(name) - 69) / 12.0)


# One chord per bar. The last bar sits on the same chord as the first, so the
# pad holds one C major chord straight across the loop point.
CHORDS = [
    ("C3", ["C4", "E4", "G4"]),
    ("A2", ["C4", "E4", "A4"]),
    ("F2", ["C4", "F4", "A4"]),
    ("G2", ["D4", "G4", "B3"]),
    ("C3", ["C4", "E4", "G4"]),
    ("A2", ["C4", "E4", "A4"]),
    ("D3", ["D4", "F4", "A4"]),
    ("G2", ["D4", "G4", "B3"]),
    ("F2", ["C4", "F4", "A4"]),
    ("G2", ["D4", "G4", "B3"]),
    ("E2", ["E4", "G4", "B3"]),
    ("A2", ["C4", "E4", "A4"]),
    ("F2", ["C4", "F4", "A4"]),
    ("G2", ["D4", "G4", "B3"]),
    ("G2", ["D4", "F4", "B3"]),
    ("C3", ["C4", "E4", "G4"]),
]

# The music-box melody, bar by bar, as (note, length in eighths); "r" rests.
# The last bar lands on a long C and leaves its final beat empty, so the join
# is a soft held chord rather than a busy passage.
MELODY = [
    [("E5", 2), ("G5", 2), ("C6", 3), ("B5", 1)],
    [("A5", 2), ("E5", 2), ("C5", 2), ("E5", 2)],
    [("F5", 2), ("A5", 2), ("C6", 2), ("A5", 1), ("G5", 1)],
    [("G5", 4), ("D5", 2), ("r", 2)],
    [("E5", 2), ("G5", 2), ("C6", 2), ("D6", 2)],
    [("E6", 3), ("D6", 1), ("C6", 2), ("A5", 2)],
    [("F5", 2), ("A5", 2), ("D6", 2), ("C6", 1), ("A5", 1)],
    [("B5", 4), ("G5", 2), ("r", 2)],
    [("A5", 1), ("G5", 1), ("F5", 2), ("A5", 2), ("C6", 2)],
    [("B5", 1), ("A5", 1), ("G5", 2), ("B5", 2), ("D6", 2)],
    [("E6", 2), ("D6", 2), ("B5", 2), ("G5", 2)],
    [("C6", 2), ("B5", 1), ("A5", 1), ("E5", 4)],
    [("F5", 2), ("A5", 2), ("C6", 2), ("F6", 2)],
    [("E6", 2), ("D6", 2), ("B5", 2), ("G5", 2)],
    [("F5", 1), ("G5", 1), ("A5", 1), ("B5", 1), ("D6", 2), ("B5", 2)],
    [("C6", 6), ("r", 2)],
]

BARS = len(CHORDS)
LOOP = BARS * BAR
# The file starts half a beat before the first downbeat, in the quiet end of
# the last bar: a player that ignores the MP3's gapless header and leaves a
# few milliseconds of silence at the join then only cuts a soft held chord,
# and the encoder's edge noise lands where there is little to disturb.
START = LOOP - EIGHTH

# Timbres: (frequency ratio, amplitude, decay time constant in seconds).
MUSIC_BOX = [(1.0, 1.0, 0.9), (2.0, 0.14, 0.35), (4.0, 0.09, 0.10), (6.27, 0.035, 0.04)]
MARIMBA = [(1.0, 1.0, 0.35), (4.0, 0.12, 0.05), (10.0, 0.02, 0.015)]
BASS = [(1.0, 1.0, 1.1), (2.0, 0.18, 0.5)]
TICK = [(1.0, 1.0, 0.012), (1.51, 0.5, 0.008)]
PAD = [(1.0, 1.0, 0.0), (2.0, 0.22, 0.0), (3.0, 0.05, 0.0)]


class Loop:
    """A stereo buffer of one loop period; writes past the end wrap around."""

    def __init__(self, length):
        self.length = length
        self.left = [0.0] * length
        self.right = [0.0] * length

    def add(self, start, samples, gain_l, gain_r):
        n = self.length
        left, right = self.left, self.right
        i = start % n
        for s in samples:
            left[i] += s * gain_l
            right[i] += s * gain_r
            i += 1
            if i == n:
                i = 0


def struck(f, amp, partials, attack=0.004, release=0.02):
    """A struck or plucked tone: a short raised-cosine attack, exponential
    decay per partial, and a raised-cosine release once it is 80 dB down, so
    nothing ends abruptly."""
    longest = max(tau for _, _, tau in partials)
    length = longest * math.log(1e4)
    n = int(length * RATE)
    out = [0.0] * (n + int(release * RATE))
    for ratio, a, tau in partials:
        fr = f * ratio
        if fr > RATE * 0.45:
            continue
        # Rotate a phasor instead of calling sin and exp for every sample.
        step = complex(math.cos(2 * math.pi * fr / RATE), math.sin(2 * math.pi * fr / RATE))
        step *= math.exp(-1.0 / (tau * RATE))
        z = complex(0.0, amp * a)
        for i in range(len(out)):
            out[i] += z.imag
            z *= step
    na = max(1, int(attack * RATE))
    for i in range(min(na, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / na)
    nr = len(out) - n
    for i in range(nr):
        out[n + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / nr)
    return out


def held(f, amp, partials, seconds, attack, release):
    """A sustained pad tone: slow raised-cosine swell, steady, slow release."""
    n = int(seconds * RATE)
    na = int(attack * RATE)
    nr = int(release * RATE)
    total = n + nr
    out = [0.0] * total
    for ratio, a, _ in partials:
        fr = f * ratio
        step = complex(math.cos(2 * math.pi * fr / RATE), math.sin(2 * math.pi * fr / RATE))
        z = complex(0.0, amp * a)
        for i in range(total):
            out[i] += z.imag
            z *= step
    if na:
        for i in range(min(na, total)):
            out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / na)
    for i in range(nr):
        out[n + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / nr)
    return out


def pad_runs():
    """Pad notes as (pitch, first bar, bars held): a pitch kept by the next
    chord is tied over instead of restruck, also across the loop point."""
    # A tone held by every chord would never start; the score has none.
    assert all(any(t not in tones for _, tones in CHORDS) for _, tones in CHORDS for t in tones)
    runs = []
    for bar, (_, tones) in enumerate(CHORDS):
        for t in tones:
            if t in CHORDS[bar - 1][1]:
                continue  # tied from the bar before (bar -1 is the last bar)
            length = 1
            while t in CHORDS[(bar + length) % BARS][1]:
                length += 1
            runs.append((t, bar, length))
    return runs


def tune():
    song = Loop(LOOP)
    cache = {}

    def tone(kind, name, amp, partials, **kw):
        key = (kind, name, amp)
        if key not in cache:
            cache[key] = struck(freq(name), amp, partials, **kw)
        return cache[key]

    # Melody: music box, a touch to the right; strong beats a little louder.
    for bar, notes in enumerate(MELODY):
        pos = 0
        for name, length in notes:
            if name != "r":
                accent = 1.0 if pos % 4 == 0 else 0.82
                song.add(bar * BAR + pos * EIGHTH, tone("box", name, 0.16 * accent, MUSIC_BOX), 0.85, 1.0)
            pos += length
        assert pos == 8, f"melody bar {bar + 1} has {pos} eighths"

    for bar, (root, tones) in enumerate(CHORDS):
        start = bar * BAR
        last = bar == BARS - 1
        # Soft bass on beats one and three, root then fifth; the last bar
        # just holds its root into the join.
        song.add(start, tone("bass", root, 0.20, BASS, attack=0.012), 1.0, 1.0)
        if not last:
            key = ("fifth", root)
            if key not in cache:
                cache[key] = struck(freq(root) * 2 ** (7 / 12), 0.15, BASS, attack=0.012)
            song.add(start + 2 * BEAT, cache[key], 1.0, 1.0)
        # Light pulse: a marimba dyad on beats two and four, a tiny tick on
        # every off-beat. The final beat stays quiet.
        dyad = tones[:2]
        for beat in (1, 3):
            if last and beat == 3:
                continue
            for t in dyad:
                song.add(start + beat * BEAT, tone("mar", t, 0.055, MARIMBA), 1.0, 0.8)
        for beat in range(4):
            if last and beat == 3:
                continue
            song.add(start + beat * BEAT + EIGHTH, tone("tick", "E7", 0.018, TICK, attack=0.001, release=0.005), 0.7, 1.0)

    # Pad: a quiet sustained chord under everything, tied across the loop.
    for name, bar, length in pad_runs():
        seconds = length * BAR / RATE
        song.add(bar * BAR, held(freq(name), 0.013, PAD, seconds, attack=0.35, release=0.9), 1.0, 1.0)

    return song


def pop():
    """A soft round pop: a sine whose pitch falls fast, with a quick swell
    and a fast decay that ends in a smooth fade to exact silence."""
    n = int(0.12 * RATE)
    out = array.array("f", [0.0] * n)
    phase = 0.0
    na = int(0.003 * RATE)
    nf = int(0.03 * RATE)
    for i in range(n):
        t = i / RATE
        f = 480.0 + 620.0 * math.exp(-t / 0.018)
        phase += 2 * math.pi * f / RATE
        env = math.exp(-t / 0.028)
        if i < na:
            env *= 0.5 - 0.5 * math.cos(math.pi * i / na)
        if i >= n - nf:
            env *= 0.5 + 0.5 * math.cos(math.pi * (i - (n - nf) + 1) / nf)
        out[i] = 0.5 * env * (math.sin(phase) + 0.12 * math.sin(2 * phase))
    return out


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("tune", "pop"):
        sys.exit(__doc__)
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "tune":
        song = tune()
        data = array.array("f", [0.0] * (2 * LOOP))
        data[0::2] = array.array("f", song.left[START:] + song.left[:START])
        data[1::2] = array.array("f", song.right[START:] + song.right[:START])
        print(LOOP)
    else:
        data = pop()
    write_raw(path, data)


def write_raw(path, data):
    """Writes an array of floats as the raw little-endian samples sox reads."""
    if sys.byteorder != "little":
        data.byteswap()
    with open(path, "wb") as f:
        data.tofile(f)


if __name__ == "__main__":
    main()

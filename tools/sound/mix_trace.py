#!/usr/bin/python3
"""Mixes what a traced run sounds like, as the mixer would play it.

  glacette --demo --trace > trace.txt
  mix_trace.py trace.txt OUT.wav [ASSETS]

Reads the trace's "sound" and "voice" lines, places every effect, voice and
the looping tune at its time (a looping effect plays until its "effect stop"),
ducks the tune while a voice speaks as the mixer does (in steps, once a buffer), and writes the sum as a
mono 16-bit WAV to listen to. It prints how often the sum would clip and the
level of the tune, the effects and the voices where they sound, so the balance
of a whole play-through can be read as well as heard.
"""

import array
import math
import os
import subprocess
import sys
import wave

RATE = 44100
DUCKED = 32 / 100  # the mixer's music volume under a voice
BUFFER = 1024  # frames the mixer mixes at a time
STEP = 16 / 128  # how far the music's volume moves per buffer


def decode(path, cache={}):
    if path not in cache:
        raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-r",
                              str(RATE), "-c", "1", "-"], check=True, capture_output=True).stdout
        a = array.array("f")
        a.frombytes(raw)
        if sys.byteorder != "little":
            a.byteswap()
        cache[path] = a
    return cache[path]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    trace, out = sys.argv[1], sys.argv[2]
    assets = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    events = []
    for line in open(trace):
        parts = line.split()
        if len(parts) >= 3 and parts[1] in ("sound", "voice"):
            events.append((float(parts[0]), parts[1], parts[2:]))
    end = (events[-1][0] if events else 0) + 4
    n = int(end * RATE)
    music, effects, voices = [0.0] * n, [0.0] * n, [0.0] * n
    ducked = [False] * n

    def place(buf, samples, at, until=None, loop=False):
        i0 = int(at * RATE)
        stop = n if until is None else min(n, int(until * RATE))
        if not samples:
            return
        k = 0
        i = i0
        while i < stop:
            buf[i] += samples[k]
            k += 1
            i += 1
            if k == len(samples):
                if not loop:
                    break
                k = 0

    loops = {}
    tune = None
    for t, kind, words in events:
        if kind == "voice":
            if len(words) > 1 and words[1] == "muted":
                continue
            v = decode(os.path.join(assets, words[0]))
            # a new line takes the voice's channel over
            i0 = int(t * RATE)
            for i in range(i0, n):
                voices[i] = 0.0
            place(voices, v, t)
            for i in range(i0, min(n, i0 + len(v))):
                ducked[i] = True
            for i in range(i0 + len(v), n):
                ducked[i] = False
        elif words[:2] == ["music", "play"]:
            tune = (t, decode(os.path.join(assets, words[2])))
        elif words[0] == "effect" and len(words) >= 2:
            if words[1] == "stop" and len(words) > 2:
                if words[2] in loops:
                    start, samples = loops.pop(words[2])
                    place(effects, samples, start, until=t, loop=True)
            elif words[-1] == "loop":
                loops[words[1]] = (t, decode(os.path.join(assets, words[1])))
            else:
                place(effects, decode(os.path.join(assets, words[1])), t)
    for name, (start, samples) in loops.items():
        place(effects, samples, start, loop=True)
    if tune:
        place(music, tune[1], tune[0], loop=True)
    # The mixer steps the tune's volume once a buffer, towards where it is heading.
    gain = 1.0
    for start in range(0, n, BUFFER):
        target = DUCKED if ducked[start] else 1.0
        gain = min(target, gain + STEP) if gain < target else max(target, gain - STEP)
        for i in range(start, min(n, start + BUFFER)):
            music[i] *= gain

    mix = [m + e + v for m, e, v in zip(music, effects, voices)]
    clipped = sum(1 for x in mix if abs(x) > 1.0)
    peak = max(abs(x) for x in mix)

    def level(buf, where):
        sel = [x * x for x, w in zip(buf, where) if w]
        return 10 * math.log10(max(sum(sel) / len(sel), 1e-12)) if sel else float("nan")

    sounding = [abs(e) > 1e-3 for e in effects]
    speaking = [abs(v) > 1e-3 for v in voices]
    print(f"{end:.1f} s mixed; peak {20 * math.log10(max(peak, 1e-9)):.1f} dB, {clipped} samples clipped")
    print(f"tune alone {level(music, [not d for d in ducked]):.1f} dB, under a voice {level(music, ducked):.1f} dB")
    print(f"effects where they sound {level(effects, sounding):.1f} dB, voices where they speak "
          f"{level(voices, speaking):.1f} dB")
    pcm = array.array("h", (int(max(-1.0, min(1.0, x)) * 32767) for x in mix))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


if __name__ == "__main__":
    main()

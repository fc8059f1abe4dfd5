#!/usr/bin/python3
"""Synthesises Glacette's action sounds as raw audio for make_sounds.sh.

  effects.py list            the effect names, one a line
  effects.py NAME OUT.f32    one effect, 32-bit float mono, 44.1 kHz

Every sound is built from a few soft ingredients: struck tones with a music-box
or wooden timbre, bubbles (short sines whose pitch rises as they shrink, the
way a real bubble rings), and filtered noise shaped by smooth envelopes.
Nothing starts or stops abruptly, the brightest parts are filtered down, and
each sound is short: these answer a child's touch, under the music. The
noise comes from a seeded generator per sound, so each run gives the same
bytes. make_sounds.sh sets each sound's final level and checks it.
"""

import array
import math
import random
import sys

from compose import RATE, freq, struck, write_raw

# --- ingredients --------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(out, samples, at=0.0, gain=1.0):
    """Adds `samples` into `out` from `at` seconds on, growing `out` as needed."""
    start = int(at * RATE)
    end = start + len(samples)
    if end > len(out):
        out.extend([0.0] * (end - len(out)))
    for i, s in enumerate(samples):
        out[start + i] += s * gain
    return out


def envelope(samples, attack, release):
    """Raised-cosine fade in over `attack` and out over `release` seconds."""
    n = len(samples)
    na, nr = min(n, int(attack * RATE)), min(n, int(release * RATE))
    for i in range(na):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / na)
    for i in range(nr):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / nr)
    return samples


def decay(samples, tau):
    k = math.exp(-1.0 / (tau * RATE))
    g = 1.0
    for i in range(len(samples)):
        samples[i] *= g
        g *= k
    return samples


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def biquad(samples, kind, f0, q=0.707):
    """One RBJ-cookbook filter: 'low', 'high' or 'band' (constant peak gain)."""
    w = 2 * math.pi * f0 / RATE
    alpha = math.sin(w) / (2 * q)
    c = math.cos(w)
    if kind == "low":
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
    elif kind == "high":
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    else:
        b = [alpha, 0.0, -alpha]
    a0, a1, a2 = 1 + alpha, -2 * c, 1 - alpha
    b0, b1, b2 = (x / a0 for x in b)
    a1, a2 = a1 / a0, a2 / a0
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(samples):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def glide(f_start, f_end, seconds, tau, amp=1.0, harmonics=((1, 1.0),)):
    """A tone whose pitch moves exponentially from f_start to f_end, decaying with tau."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    ratio = f_end / f_start
    for i in range(n):
        t = i / RATE
        f = f_start * ratio ** (t / seconds)
        phase += 2 * math.pi * f / RATE
        out[i] = amp * math.exp(-t / tau) * sum(a * math.sin(h * phase) for h, a in harmonics)
    return envelope(out, 0.003, min(0.02, seconds / 3))


def bubble(radius_mm, amp):
    """A bubble's ring: about 3.26 kHz / radius in mm, rising as it closes."""
    f = 3260.0 / radius_mm
    tau = 0.006 + 0.0035 * radius_mm
    return glide(f, f * 1.35, tau * 4, tau, amp)


def bubbles(out, rng, start, seconds, per_second, radius, amp, spread=0.35):
    """Scatters bubbles of about `radius` mm over a stretch of `out`."""
    t = start
    while True:
        t += rng.expovariate(per_second)
        if t >= start + seconds:
            return out
        r = radius * math.exp(rng.uniform(-spread, spread))
        mix(out, bubble(r, amp * rng.uniform(0.5, 1.0)), t)


def stream(seconds, rng, low, high, amp, wobble=6.0):
    """A running liquid: band-limited noise whose loudness wavers a little."""
    s = biquad(biquad(noise(seconds, rng), "low", high), "high", low)
    phase = rng.uniform(0, 2 * math.pi)
    for i in range(len(s)):
        t = i / RATE
        s[i] *= amp * (0.75 + 0.25 * math.sin(2 * math.pi * wobble * t + phase))
    return envelope(s, 0.12, 0.25)


def tap(f, seconds, rng, q=4.0, amp=1.0):
    """A soft knock: a burst of noise through a resonant band, dying fast."""
    s = biquad(noise(seconds, rng), "band", f, q)
    return envelope(decay([x * amp for x in s], seconds / 5), 0.001, seconds / 3)


BOX = [(1.0, 1.0, 0.35), (2.0, 0.12, 0.2), (4.0, 0.05, 0.08)]
WOOD = [(1.0, 1.0, 0.05), (2.76, 0.3, 0.02)]
GLASS = [(1.0, 1.0, 0.25), (2.32, 0.45, 0.12), (4.25, 0.2, 0.05)]
BELL = [(1.0, 1.0, 0.3), (2.0, 0.2, 0.1)]


def note(name, amp, partials=BOX):
    return struck(freq(name), amp, partials, attack=0.003, release=0.03)


# --- the effects ----------------------------------------------------------------------
# Each takes its own seeded generator and returns a list of samples.


def cut(rng):
    """The knife through the fruit: a short swish, then a soft knock on the board."""
    out = silence(0.3)
    swish = biquad(biquad(noise(0.16, rng), "band", 2600, 0.9), "low", 5000)
    for i in range(len(swish)):
        swish[i] *= math.sin(math.pi * i / len(swish)) ** 2
    mix(out, swish, 0.0, 0.5)
    mix(out, glide(190, 120, 0.12, 0.035, 0.9, ((1, 1.0), (2, 0.2))), 0.13)
    mix(out, tap(900, 0.05, rng, 3.0, 0.5), 0.13)
    return out


def swap(rng):
    """The pieces part: a round, rising bloop."""
    out = glide(420, 720, 0.16, 0.07, 0.8, ((1, 1.0), (2, 0.1)))
    return mix(out, glide(630, 1080, 0.12, 0.05, 0.25), 0.05)


def juicer_press(rng):
    """The juicer's button goes down: a soft plastic clunk."""
    out = silence(AFTER_CLICK)
    mix(out, glide(150, 95, 0.18, 0.05, 0.9, ((1, 1.0), (2, 0.3), (3, 0.1))), AFTER_CLICK)
    mix(out, tap(1400, 0.04, rng, 2.5, 0.6), AFTER_CLICK)
    return mix(out, tap(700, 0.06, rng, 3.0, 0.4), AFTER_CLICK + 0.05)


def juice(rng):
    """Fruit squeezed: a wet squish and juice running into the glass for two seconds."""
    out = silence(2.2)
    mix(out, stream(2.0, rng, 500, 2500, 0.35, 5.0), 0.2)
    bubbles(out, rng, 0.1, 1.9, 22, 2.6, 0.35)
    squish = biquad(noise(0.25, rng), "low", 900)
    return mix(out, envelope(decay(squish, 0.08), 0.01, 0.1), AFTER_CLICK + 0.08, 0.6)


# Sounds that the button's click starts with them begin this much later, as the
# object answers the finger: the two transients never stack.
AFTER_CLICK = 0.12


def pour(rng, seconds, low, high, amp, bubble_rate, radius, clink="A6"):
    """A bottle tips (a small glass clink), then its stream runs from half a second on."""
    out = silence(seconds + 0.6)
    mix(out, note(clink, 0.25, GLASS), AFTER_CLICK)
    mix(out, stream(seconds, rng, low, high, amp), 0.5)
    bubbles(out, rng, 0.55, seconds - 0.2, bubble_rate, radius, 0.3)
    return out


def pour_cream(rng):
    return pour(rng, 1.0, 250, 1300, 0.35, 10, 4.5, "G6")


def pour_juice(rng):
    return pour(rng, 2.2, 400, 2600, 0.3, 18, 3.0, "A6")


def pour_milk(rng):
    return pour(rng, 1.0, 300, 1800, 0.33, 14, 3.6, "C7")


def pour_vanilla(rng):
    """A few drops of vanilla: single plinks, no stream."""
    out = silence(1.7)
    mix(out, note("B6", 0.22, GLASS), AFTER_CLICK)
    t = 0.55
    for r in (3.0, 2.6, 3.3, 2.8, 3.1, 2.5, 2.9):
        mix(out, bubble(r, 0.7), t)
        t += rng.uniform(0.11, 0.17)
    return out


def sugar(rng):
    """The shaker goes up and down four times, 0.6 s a round: a soft shh on each shake."""
    out = silence(2.5)
    for k in range(8):
        grains = biquad(biquad(noise(0.2, rng), "high", 2500), "low", 6000)
        for i in range(len(grains)):
            grains[i] *= math.sin(math.pi * i / len(grains)) ** 3
        mix(out, grains, 0.05 + 0.3 * k, 0.45 if k % 2 == 0 else 0.3)
    return out


def egg_crack(rng):
    """The shell cracks (a few sharp little snaps) and the egg slips in."""
    out = silence(0.45)
    t = 0.0
    for _ in range(4):
        mix(out, tap(rng.uniform(2500, 3800), 0.025, rng, 2.0, 0.9), t)
        t += rng.uniform(0.012, 0.025)
    mix(out, glide(260, 140, 0.2, 0.06, 0.5), 0.12)
    return mix(out, bubble(4.0, 0.4), 0.16)


def stove_on(rng):
    """The switch clicks and the hob answers with two friendly beeps."""
    out = silence(0.8)
    mix(out, tap(2200, 0.03, rng, 2.0, 0.7), AFTER_CLICK)
    mix(out, note("E6", 0.35, BOX), AFTER_CLICK + 0.12)
    return mix(out, note("A6", 0.35, BOX), AFTER_CLICK + 0.3)


WHISK_ROUND = 0.45  # one turn of the beater's handle
WHISK_ROUNDS = 4


def whisk_loop(rng):
    """The beater's whisks through the mix, as a loop: each turn a swish with
    a faint metal tick, the quietest moment at the join. Sounds that ring past
    the end fold back onto the start, so the loop is seamless."""
    n = int(WHISK_ROUND * WHISK_ROUNDS * RATE)
    out = [0.0] * n
    round_n = int(WHISK_ROUND * RATE)
    for k in range(WHISK_ROUNDS):
        swish = biquad(biquad(noise(WHISK_ROUND, rng), "band", 1800, 0.8), "low", 5000)
        for i in range(len(swish)):
            # quiet at the start of each turn, loudest two thirds of the way in
            x = i / len(swish)
            swish[i] *= (math.sin(math.pi * x) ** 2) * (0.5 + 0.5 * x)
        wet = silence(0)
        bubbles(wet, rng, 0.05, WHISK_ROUND - 0.1, 25, 3.5, 0.2)
        tick = note(["E7", "F#7", "E7", "D7"][k], 0.06, GLASS)
        for part, gain, at in ((swish, 0.5, 0), (wet, 1.0, 0), (tick, 1.0, int(0.3 * RATE))):
            for i, s in enumerate(part):
                out[(k * round_n + at + i) % n] += s * gain
    return out


def mould_fill(rng):
    """The jug tips and the thick base flows into the mould for about a second."""
    out = pour(rng, 1.2, 180, 1000, 0.4, 8, 5.5, "E6")
    return out


def tick(rng):
    """One second of the freezer's timer: a small wooden tock, quiet."""
    return mix(note("G5", 0.5, WOOD), tap(2000, 0.02, rng, 3.0, 0.3))


def freezer_done(rng):
    """The timer is done: a bright two-note bell, with a frosty shimmer."""
    out = silence(1.4)
    mix(out, note("G6", 0.45, GLASS))
    mix(out, note("C7", 0.5, GLASS), 0.14)
    frost = biquad(biquad(noise(1.0, rng), "band", 5000, 1.5), "low", 7000)
    return mix(out, envelope(decay(frost, 0.3), 0.05, 0.4), 0.14, 0.08)


def bowl_change(rng):
    """A new bowl set down: a round ceramic clink."""
    out = silence(AFTER_CLICK)
    mix(out, struck(1250, 0.5, [(1.0, 1.0, 0.18), (2.7, 0.35, 0.07), (5.1, 0.12, 0.03)], 0.002, 0.03), AFTER_CLICK)
    return mix(out, tap(600, 0.05, rng, 2.0, 0.4), AFTER_CLICK)


def scoop(rng):
    """The spoon digs into the frozen dessert: a soft scrape over 0.3 s."""
    s = biquad(biquad(noise(0.32, rng), "band", 1400, 1.5), "low", 3000)
    for i in range(len(s)):
        x = i / len(s)
        s[i] *= 0.6 * math.sin(math.pi * x) * (0.7 + 0.3 * math.sin(2 * math.pi * 18 * x))
    return mix(s, glide(330, 260, 0.12, 0.05, 0.3), 0.22)


def scoop_drop(rng):
    """A scoop lets go of the spoon: a soft, low plop."""
    out = glide(300, 110, 0.2, 0.06, 0.9, ((1, 1.0), (2, 0.15)))
    return mix(out, tap(500, 0.06, rng, 1.5, 0.35), 0.01)


def topping(rng):
    """A topping lands on the dessert: a light pat and a tiny ping."""
    out = silence(AFTER_CLICK)
    mix(out, tap(1100, 0.05, rng, 2.5, 0.7), AFTER_CLICK)
    return mix(out, note("E7", 0.12, GLASS), AFTER_CLICK + 0.01)


def bite(rng):
    """A bite: two soft crunches, like a wafer."""
    out = silence(0.35)
    for at, f in ((0.0, 1500), (0.11, 1200)):
        crunch = biquad(biquad(noise(0.09, rng), "band", f, 0.9), "low", 3000)
        grain = [c * (0.6 + 0.4 * rng.random()) for c in crunch]
        mix(out, envelope(decay(grain, 0.03), 0.002, 0.03), at, 0.9)
    return out


def sparkle(rng):
    """A small twinkle, high and quiet, rising."""
    out = silence(0.8)
    for k, name in enumerate(("G6", "C7", "E7", "G7")):
        mix(out, note(name, 0.16, BELL), 0.06 * k)
    return out


def shutter(rng):
    """A camera: the shutter's click-clack."""
    out = silence(0.2)
    mix(out, tap(3000, 0.03, rng, 2.0, 0.8))
    mix(out, tap(1800, 0.04, rng, 2.0, 0.7), 0.07)
    return mix(out, glide(900, 500, 0.05, 0.015, 0.2), 0.07)


def not_kept(rng):
    """A picture was not kept: a soft, low "uh-uh", two round notes falling."""
    out = silence(0.5)
    for at, f0, f1, seconds in ((0.0, 392, 370, 0.16), (0.17, 311, 277, 0.24)):
        tone = glide(f0, f1, seconds, seconds / 2, 0.5, ((1, 1.0), (2, 0.12)))
        mix(out, envelope(tone, 0.02, 0.06), at)
    return out


def jingle(rng):
    """A step is done: a short happy music-box run in the tune's key."""
    out = silence(1.3)
    for at, name, amp in ((0.0, "C6", 0.3), (0.1, "E6", 0.3), (0.2, "G6", 0.32), (0.32, "C7", 0.38)):
        mix(out, note(name, amp), at)
    mix(out, note("E6", 0.18), 0.32)
    return out


def not_this(rng):
    """A touch that does nothing here: a soft, low "uh-uh" of two falling wooden
    notes, kinder than any buzzer, so trying again never feels like a mistake.
    It lets the loud start of a pick-up's click pass first, and is still heard
    within a fifth of a second of the touch."""
    lead = 0.06
    out = silence(lead + 0.4)
    mix(out, glide(392, 370, 0.12, 0.05, 0.6, ((1, 1.0), (2, 0.12))), lead)
    mix(out, glide(330, 300, 0.16, 0.07, 0.55, ((1, 1.0), (2, 0.12))), lead + 0.13)
    return mix(out, tap(700, 0.04, rng, 2.0, 0.15), lead)


def hooray(rng):
    """The bowl is empty: a music-box run up to a full chord, with a glittering
    shower falling over it."""
    out = silence(1.8)
    run = (("C6", 0.3), ("E6", 0.3), ("G6", 0.32), ("C7", 0.36), ("E7", 0.3), ("G7", 0.28))
    for k, (name, amp) in enumerate(run):
        mix(out, note(name, amp), 0.07 * k)
    for name in ("C6", "E6", "G6", "C7"):
        mix(out, note(name, 0.22, BELL), 0.5)
    for k in range(14):
        mix(out, note(rng.choice(("G7", "A7", "C8", "E7")), 0.07, GLASS), 0.45 + 0.07 * k + 0.03 * rng.random())
    return out


# Loops keep their exact length: their end runs on into their start.
LOOPS = {"whisk_loop"}


def soften(samples):
    """Takes the edge off (nothing above about 8 kHz stands out) and ends the sound
    where it has died away 48 dB below its peak, with a short fade: ringing tails
    that nobody hears would only make the files bigger."""
    samples = biquad(biquad(samples, "low", 8000), "low", 8000)
    peak = max(abs(s) for s in samples) or 1.0
    floor = peak * 10 ** (-48 / 20)
    end = max(i for i, s in enumerate(samples) if abs(s) > floor) + 1
    fade = min(end, int(0.04 * RATE))
    return envelope(samples[:end], 0, fade / RATE)


def soften_loop(samples):
    """The same filter for a loop, run over two rounds so the second starts
    with the state the end of a round leaves: that round is kept."""
    n = len(samples)
    return biquad(biquad(samples * 2, "low", 8000), "low", 8000)[n:]


def title_wiggle(rng):
    """The title wiggles and hops when tapped: a playful little slide up and down."""
    n = int(0.55 * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        x = t / 0.55
        f = 520 * 2 ** (0.9 * math.sin(math.pi * x) + 0.04 * math.sin(2 * math.pi * 9 * t))
        phase += 2 * math.pi * f / RATE
        out[i] = 0.6 * (math.sin(phase) + 0.15 * math.sin(2 * phase))
    return envelope(out, 0.03, 0.12)


EFFECTS = {
    f.__name__: f
    for f in (cut, swap, juicer_press, juice, pour_cream, pour_juice, sugar, pour_milk, pour_vanilla, egg_crack,
              stove_on, whisk_loop, mould_fill, tick, freezer_done, bowl_change, scoop, scoop_drop, topping, bite,
              sparkle, shutter, not_kept, jingle, title_wiggle, not_this, hooray)
}


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "list":
        print("\n".join(EFFECTS))
        return
    if len(sys.argv) != 3 or sys.argv[1] not in EFFECTS:
        sys.exit(__doc__)
    name, path = sys.argv[1], sys.argv[2]
    # One generator per sound, seeded by its name: a change to one leaves the others as they were.
    rng = random.Random(name)
    samples = EFFECTS[name](rng)
    samples = soften_loop(samples) if name in LOOPS else soften(samples)
    peak = max(abs(s) for s in samples) or 1.0
    write_raw(path, array.array("f", (s / peak for s in samples)))


if __name__ == "__main__":
    main()

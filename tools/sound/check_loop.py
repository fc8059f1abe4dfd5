#!/usr/bin/python3
"""Listens to the loop point of a looping MP3 by the numbers.

  check_loop.py assets/mainbg.mp3 [expected_samples]

Decodes the file twice with mpg123, once honouring the LAME gapless header
and once ignoring it (as a naive player would), plays two copies back to
back in each case and compares the join with the rest of the tune:

  jump   |x[n] - x[n-1]| across the join, against the largest step anywhere
  click  |x[n+1] - 2x[n] + x[n-1]| (a crude high-pass; clicks are spikes in
         it) at the join, against its 99.9th percentile over the whole tune

A join well inside the tune's own range is inaudible. Exits 1 when the
gapless decode is not sample-exact or its join stands out.
"""

import array
import os
import subprocess
import sys
import tempfile
import wave


def decode(path, gapless):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.wav")
        cmd = ["mpg123", "-q", "-w", out]
        if not gapless:
            cmd.append("--no-gapless")
        subprocess.run(cmd + [path], check=True)
        with wave.open(out, "rb") as w:
            channels = w.getnchannels()
            frames = w.getnframes()
            data = array.array("h", w.readframes(frames))
    if sys.byteorder != "little":
        data.byteswap()
    return [data[c::channels] for c in range(channels)], frames


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(p * len(s)))]


def join_report(chans, label):
    worst = 0.0
    lines = []
    for c, x in enumerate(chans):
        n = len(x)
        steps = [abs(x[i] - x[i - 1]) for i in range(1, n)]
        curv = [abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, n - 1)]
        # Two copies back to back: the join sits between x[n-1] and x[0].
        jump = abs(x[0] - x[n - 1])
        click = max(abs(x[1] - 2 * x[0] + x[n - 1]), abs(x[0] - 2 * x[n - 1] + x[n - 2]))
        p999 = percentile(curv, 0.999)
        edge = max(max(abs(v) for v in x[:441]), max(abs(v) for v in x[-441:]))
        peak = max(abs(v) for v in x)
        lines.append(
            f"  {label} ch{c}: jump {jump} (largest step in tune {max(steps)}), "
            f"click {click} (tune p99.9 {p999}), level at ends {edge} of peak {peak}"
        )
        worst = max(worst, click / p999 if p999 else 0.0)
    return lines, worst


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    path = sys.argv[1]
    expected = int(sys.argv[2]) if len(sys.argv) == 3 else None
    ok = True
    for gapless in (True, False):
        chans, frames = decode(path, gapless)
        label = "gapless" if gapless else "naive"
        print(f"{label}: {frames} samples = {frames / 44100:.4f} s")
        if gapless and expected is not None and frames != expected:
            print(f"  expected {expected} samples")
            ok = False
        if not gapless:
            # A naive player loops the padded file: the join then runs from
            # the padding's silence into the encoder delay's silence, and the
            # clicks to look for are where the music stops and restarts.
            lead = next(i for i, v in enumerate(chans[0]) if v != 0)
            print(f"  {lead} silent samples at the start ({lead / 44.1:.1f} ms)")
        lines, worst = join_report(chans, label)
        print("\n".join(lines))
        if gapless and worst > 1.0:
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Makes an MP3 loop whose join is sample-exact on gapless decoders.

  gapless.py wrap IN.wav OUT.wav N   OUT = last N samples + IN + first N samples
  gapless.py trim FILE.mp3 N         mark those 2N extra samples as encoder
                                     delay and padding in the LAME header

An MP3 encoder only sees silence before the first sample and after the last,
so the decoded loop frays at both ends and the join ticks. Encoding the loop
with N samples of its own wrap-around on each side gives the encoder the
music that really surrounds each end; moving the header's delay and padding
outward by N then makes gapless decoders (mpg123, which honours the LAME
tag) drop exactly those samples again and return the loop, sample for
sample, with both ends as clean as its middle.
"""

import os
import sys
import wave

# The LAME tag sits in the first frame. Offsets are from its "LAME" mark:
# delay and padding are two 12-bit numbers in 3 bytes at 21, and the tag
# ends with a CRC-16 of the frame up to the CRC itself (190 bytes in a stereo
# file; a mono frame's side information is 15 bytes shorter, and so is that).
DELAY_AT = 21
CRC_AT = 34
SEARCH_SPAN = 190


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def wrap(src, dst, n):
    with wave.open(src, "rb") as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    size = params.sampwidth * params.nchannels
    if n * size > len(frames):
        sys.exit("gapless: the wrap is longer than the loop")
    body = frames[-n * size:] + frames + frames[: n * size]
    with wave.open(dst, "wb") as w:
        w.setparams(params)
        w.writeframes(body)


def trim(path, n):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if data[:2] != b"\xff\xfb":
        sys.exit("gapless: expected an MPEG-1 layer III file with no ID3 tag in front")
    lame = data.find(b"LAME", 0, SEARCH_SPAN)
    crc_span = lame + CRC_AT
    if lame < 0 or crc16(data[:crc_span]) != int.from_bytes(data[crc_span:crc_span + 2], "big"):
        sys.exit("gapless: no intact LAME tag in the first frame")
    b = data[lame + DELAY_AT: lame + DELAY_AT + 3]
    delay = (b[0] << 4) | (b[1] >> 4)
    padding = ((b[1] & 0x0F) << 8) | b[2]
    delay += n
    padding += n
    if delay > 0xFFF or padding > 0xFFF:
        sys.exit("gapless: the wrap does not fit the header's 12-bit fields")
    data[lame + DELAY_AT: lame + DELAY_AT + 3] = bytes(
        [delay >> 4, ((delay & 0x0F) << 4) | (padding >> 8), padding & 0xFF]
    )
    data[crc_span:crc_span + 2] = crc16(data[:crc_span]).to_bytes(2, "big")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "wrap":
        wrap(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) == 4 and sys.argv[1] == "trim":
        trim(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Integrated loudness of a sound, the ITU-R BS.1770 way (K-weighting, 400 ms
blocks every 100 ms, an absolute gate at -70 LUFS and a relative one 10 LU
below the ungated mean), so every clip can be brought to the level its kind
should sound at.

    loudness.py FILE.wav...      prints LUFS<TAB>seconds<TAB>file for each
    loudness.py encode NAME KIND IN.wav OUT.mp3 [--lame PATH]
                                 encodes IN at the loudness of its kind,
                                 its true peak at most TRUE_PEAK

The loudness is measured on the encoded clip, as the game will decode it:
the encoder's low-pass takes a share of hiss and whooshes, so the level is
set, encoded, measured and set again.

Mono only: the game's sounds are all mono. A clip shorter than one block is
measured as one block of its own length. Standard library only.
"""
import array
import math
import os
import subprocess
import sys
import wave

# What each kind of sound is brought to (LUFS). The voice leads; effects sit
# just under it; the leaf chime, which starts with each step's voice, well
# under; the menu music so that at the game's 0.3 volume (-10.5 dB) the voice
# stands 13 LU above it.
VOICE = -18.0
EFFECT = -19.5
CHIME = -28.0
MUSIC = -20.5
CHIMES = ("particle.mp3",)
# Headroom: a clip peaks at TRUE_PEAK dBTP at most, between its samples too,
# as the game decodes it, so that a few sounds together stay under full
# scale. The samples are bent under PEAK, a little lower, since encoding and
# the game's resampling add some overshoot; clips that still reach above
# are made again with a lower ceiling.
TRUE_PEAK = -3.0
PEAK = 10 ** ((TRUE_PEAK - 0.5) / 20)
KNEE = 0.62   # of the ceiling: above it the peaks of a clip that needs more level are rounded off
TOLERANCE = 0.3


def _biquad(x, b0, b1, b2, a1, a2):
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weighted(x, rate):
    # high shelf (+4 dB above about 1.7 kHz), the head's effect
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    x = _biquad(x, (vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    # high pass at about 38 Hz
    k = math.tan(math.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    return _biquad(x, 1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)


def integrated(x, rate):
    """LUFS of the mono samples X (floats, full scale 1); -inf for silence."""
    y = k_weighted(x, rate)
    block, hop = int(round(0.4 * rate)), int(round(0.1 * rate))
    squares = [v * v for v in y]
    if len(squares) <= block:
        powers = [sum(squares) / len(squares)] if squares else []
    else:
        # running sums over the blocks
        prefix = [0.0]
        for s in squares:
            prefix.append(prefix[-1] + s)
        powers = [(prefix[i + block] - prefix[i]) / block for i in range(0, len(squares) - block + 1, hop)]

    def lufs(p):
        return -0.691 + 10 * math.log10(p) if p > 0 else float("-inf")

    kept = [p for p in powers if lufs(p) > -70]
    if not kept:
        return float("-inf")
    gate = lufs(sum(kept) / len(kept)) - 10
    kept = [p for p in kept if lufs(p) > gate]
    return lufs(sum(kept) / len(kept))


def _block_loudness(x, rate):
    """LUFS of each 400 ms block, one every 100 ms."""
    y = k_weighted(x, rate)
    block, hop = int(round(0.4 * rate)), int(round(0.1 * rate))
    prefix = [0.0]
    for v in y:
        prefix.append(prefix[-1] + v * v)
    out = []
    for i in range(0, max(1, len(y) - block + 1), hop):
        p = (prefix[min(i + block, len(y))] - prefix[i]) / block
        out.append(-0.691 + 10 * math.log10(p) if p > 0 else float("-inf"))
    return out, hop


def evened(x, rate, most=3.0):
    """X with no 400 ms window more than MOST LU above its integrated
    loudness: a stressed word of a recorded voice can stand 6 LU above the
    rest, and then anything under it makes the mix jump. The loud stretches
    are turned down, with gain ramps over 100 ms steps."""
    for _ in range(3):
        level = integrated(x, rate)
        if level == float("-inf"):
            return x
        blocks, hop = _block_loudness(x, rate)
        excess = [max(0.0, b - level - most) for b in blocks]
        if max(excess, default=0.0) <= 0.2:
            break
        # each 100 ms step is turned down as much as the loudest window over it needs
        steps = (len(x) + hop - 1) // hop
        cut = [max(excess[max(0, j - 3):j + 1], default=0.0) for j in range(steps)]
        out = []
        for n, v in enumerate(x):
            pos = n / hop - 0.5
            j = min(max(int(math.floor(pos)), 0), steps - 1)
            k = min(j + 1, steps - 1)
            f = min(max(pos - j, 0.0), 1.0)
            out.append(v * 10 ** (-(cut[j] * (1 - f) + cut[k] * f) / 20))
        x = out
    return x


def target_of(name, kind):
    """The loudness a sound of manifest KIND ("narration", "effect ...",
    "music ...") named NAME is made at."""
    if kind.startswith("narration"):
        return VOICE
    if kind.startswith("music"):
        return MUSIC
    return CHIME if name in CHIMES else EFFECT


def soft_limit(x, ceiling):
    """Peaks above KNEE of CEILING bent smoothly under it (clicks and
    splashes have peaks far above their body; the body is what is heard)."""
    knee = KNEE * ceiling
    room = ceiling - knee
    out = []
    for v in x:
        a = abs(v)
        if a > knee:
            a = knee + room * math.tanh((a - knee) / room)
            v = a if v > 0 else -a
        out.append(v)
    return out


def scaled(x, db, ceiling):
    g = 10 ** (db / 20)
    y = [v * g for v in x]
    return soft_limit(y, ceiling) if max((abs(v) for v in y), default=0.0) > KNEE * ceiling else y


def to_target(x, rate, target, ceiling=PEAK):
    """X brought to TARGET LUFS, its peaks limited under CEILING."""
    now = integrated(x, rate)
    if now == float("-inf"):
        return x
    for _ in range(4):
        y = scaled(x, target - now, ceiling)
        measured = integrated(y, rate)
        if abs(measured - target) <= TOLERANCE / 2:
            break
        # measured too low: the level taken for X was too high
        now += measured - target
    return y


# Each sample and three points between it and the next, read by a 12-tap
# Hann-windowed sinc (the game's test reads them the same way).
def _phase_taps():
    taps = []
    for p in (1, 2, 3):
        row = []
        for m in range(-5, 7):
            d = p / 4.0 - m
            row.append(math.sin(math.pi * d) / (math.pi * d) * 0.5 * (1 + math.cos(math.pi * d / 6.5)))
        total = sum(row)
        taps.append([t / total for t in row])
    return taps


_TAPS = _phase_taps()


def true_peak(x):
    """The highest level at and between the samples of X, dBTP. Only the
    gaps next to loud samples are read between: a point between samples
    cannot rise far above its loudest neighbours."""
    peak = max((abs(v) for v in x), default=0.0)
    if peak == 0:
        return float("-inf")
    n, half = len(x), 0.5 * peak
    for j in range(n):
        if abs(x[j]) < half and (j + 1 >= n or abs(x[j + 1]) < half):
            continue
        for row in _TAPS:
            y = 0.0
            for k, t in enumerate(row):
                m = j + k - 5
                if 0 <= m < n:
                    y += x[m] * t
            peak = max(peak, abs(y))
    return 20 * math.log10(peak)


# Speech needs no more than a 16 kHz rate (wideband telephony's 8 kHz of
# voice band) and about 24 kbps: a third of what the effects' setting takes.
SPEECH_MP3 = ["--resample", "16", "--abr", "24"]
OTHER_MP3 = ["-V", "4"]


def encode(x, rate, target, out, lame, scratch, options=OTHER_MP3, ceiling_db=TRUE_PEAK):
    """Encodes X to the MP3 OUT so that the decoded clip measures TARGET,
    its true peak at most CEILING_DB; OPTIONS are lame's quality options."""
    gain, ceiling = 0.0, PEAK
    for _ in range(5):
        write_wav(scratch + ".wav", to_target(x, rate, target + gain, ceiling), rate)
        subprocess.run([lame, "--quiet"] + list(options) + [scratch + ".wav", out + ".tmp"], check=True)
        subprocess.run([lame, "--quiet", "--decode", out + ".tmp", scratch + ".dec.wav"], check=True)
        y, r = read_wav(scratch + ".dec.wav")
        error = integrated(y, r) - target
        over = true_peak(y) - (ceiling_db - 0.2)
        if abs(error) <= TOLERANCE and over <= 0:
            break
        if abs(error) > TOLERANCE:
            gain -= error
        if over > 0:
            ceiling *= 10 ** (-(over + 0.1) / 20)
    for f in (scratch + ".wav", scratch + ".dec.wav"):
        os.remove(f)
    os.replace(out + ".tmp", out)


def read_wav(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            raise ValueError("%s: 16-bit WAV expected" % path)
        channels, rate = w.getnchannels(), w.getframerate()
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        pcm.byteswap()
    return [pcm[i] / 32768.0 for i in range(0, len(pcm), channels)], rate


def write_wav(path, x, rate):
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in x))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def main(argv):
    if len(argv) >= 6 and argv[1] == "encode":
        name, kind, wav, out = argv[2:6]
        lame = argv[7] if len(argv) >= 8 and argv[6] == "--lame" else "lame"
        x, rate = read_wav(wav)
        encode(x, rate, target_of(name, kind), out, lame, wav[:-4] + ".level")
        return 0
    if len(argv) < 2 or argv[1] == "encode":
        sys.stderr.write(__doc__)
        return 2
    for path in argv[1:]:
        x, rate = read_wav(path)
        print("%.2f\t%.3f\t%s" % (integrated(x, rate), len(x) / rate, path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

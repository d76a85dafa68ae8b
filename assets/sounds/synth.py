#!/usr/bin/env python3
"""Synthesizes the game's sound effects and menu music.

    synth.py NAME OUT_WAV        writes one sound as 16-bit mono WAV
    synth.py --list              prints name<TAB>kind<TAB>seconds of every sound

Everything is made here from oscillators, noise and filters (standard library
only), so the build needs no recorded audio. Noise is seeded from the sound's
name: a rebuild writes the same file.
"""
import math
import random
import sys
import zlib

from loudness import write_wav

RATE = 44100        # the rate the game opens its mixer at: no resampling, whose
                    # filter would trim the ends of a loop and make it click
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def n_of(seconds, rate=RATE):
    return int(round(seconds * rate))


def silence(seconds, rate=RATE):
    return [0.0] * n_of(seconds, rate)


def mix(dst, src, at=0.0, gain=1.0, rate=RATE, wrap=False):
    """Adds SRC into DST from AT seconds; with WRAP the overhang continues at the
    start (used by loops so a note ringing over the end is heard at the join)."""
    i0 = n_of(at, rate)
    n = len(dst)
    for i, v in enumerate(src):
        j = i0 + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def osc(freq, seconds, shape="sine", rate=RATE, harmonics=None, vibrato=(0.0, 0.0)):
    """Oscillator. FREQ is a number or a function of the position 0..1 in the
    sound (for sweeps). For the sine shape, HARMONICS lists (multiple, gain)
    partials; VIBRATO is (rate Hz, depth as a fraction of the frequency)."""
    n = n_of(seconds, rate)
    out = [0.0] * n
    phase = 0.0
    vib_rate, vib_depth = vibrato
    fixed = not callable(freq)
    parts = harmonics or [(1, 1.0)]
    sin = math.sin
    for i in range(n):
        f = freq if fixed else freq(i / n)
        if vib_depth:
            f *= 1.0 + vib_depth * sin(TAU * vib_rate * i / rate)
        if shape == "sine":
            v = 0.0
            for k, g in parts:
                v += g * sin(phase * k)
        elif shape == "tri":
            p = (phase / TAU) % 1.0
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out[i] = v
        phase += TAU * f / rate
        if phase > 1e6:
            phase %= TAU
    return out


def sweep(f0, f1, curve=1.0):
    """Exponential sweep from F0 to F1; CURVE > 1 gets there sooner."""
    ratio = f1 / f0
    return lambda u: f0 * ratio ** (min(1.0, u * curve))


def noise(seconds, rng, rate=RATE):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n_of(seconds, rate))]


def decay(seconds, tau, attack=0.002, rate=RATE):
    """Envelope: a short linear attack, then exponential decay with time constant TAU."""
    n = n_of(seconds, rate)
    a = max(1, n_of(attack, rate))
    k = math.exp(-1.0 / (tau * rate))
    out = [0.0] * n
    level = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = level
            level *= k
    return out


def shape_env(seconds, points, rate=RATE):
    """Piecewise-linear envelope through (time, level) points."""
    n = n_of(seconds, rate)
    out = [0.0] * n
    pts = sorted(points)
    for i in range(n):
        t = i / rate
        if t <= pts[0][0]:
            out[i] = pts[0][1]
            continue
        for (t0, l0), (t1, l1) in zip(pts, pts[1:]):
            if t0 <= t <= t1:
                out[i] = l0 + (l1 - l0) * ((t - t0) / (t1 - t0) if t1 > t0 else 1.0)
                break
        else:
            out[i] = pts[-1][1]
    return out


def biquad(x, kind, fc, q=0.707, rate=RATE):
    """Second-order filter (lowpass, highpass or bandpass)."""
    w0 = TAU * min(fc, rate * 0.45) / rate
    alpha = math.sin(w0) / (2.0 * q)
    c = math.cos(w0)
    if kind == "lowpass":
        b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
    elif kind == "highpass":
        b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
    elif kind == "bandpass":
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * c, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def lowpass(x, fc, q=0.707):
    return biquad(x, "lowpass", fc, q)


def highpass(x, fc, q=0.707):
    return biquad(x, "highpass", fc, q)


def bandpass(x, fc, q=1.0):
    return biquad(x, "bandpass", fc, q)


def ping(freq, seconds, tau, partials=((1, 1.0),), attack=0.001):
    """A struck tone: sine partials under a decaying envelope."""
    return mul(osc(freq, seconds, harmonics=list(partials)), decay(seconds, tau, attack))


def click(rng, seconds=0.01, tau=0.002, fc=3000):
    return mul(highpass(noise(seconds, rng), fc), decay(seconds, tau, 0.0005))


def crackle(seconds, rng, density, fc, q=2.0, tau=0.003, level=(0.3, 1.0)):
    """Random tiny impulses through a band filter: grains, paper, fire, tape."""
    out = silence(seconds)
    n = len(out)
    count = int(density * seconds)
    grain = decay(0.012, tau, 0.0003)
    for _ in range(count):
        j = rng.randrange(n)
        g = rng.uniform(*level) * (1 if rng.random() < 0.5 else -1)
        for k, e in enumerate(grain):
            if j + k >= n:
                break
            out[j + k] += g * e
    return bandpass(out, fc, q)


def bubbles(seconds, rng, rate_per_s, f_lo=350, f_hi=1100, length=0.05):
    """Little rising blips, the sound of bubbles in water."""
    out = silence(seconds)
    for _ in range(int(rate_per_s * seconds)):
        f = rng.uniform(f_lo, f_hi)
        blip = mul(osc(sweep(f, f * 1.8, 1.5), length), decay(length, length / 3, 0.002))
        mix(out, blip, rng.uniform(0, max(0.0, seconds - length)), rng.uniform(0.3, 1.0))
    return out


def normalize(x, peak=0.8, loudness=None):
    """Scales X to the given peak; with LOUDNESS, no louder than that RMS over
    its audible part, so a long squeak or hum does not drown the narration
    (espeak speaks at about 0.12)."""
    m = max((abs(v) for v in x), default=0.0)
    if m <= 0:
        return x
    g = peak / m
    if loudness:
        audible = [v * v for v in x if abs(v) > 0.01 * m]
        rms = math.sqrt(sum(audible) / len(audible))
        g = min(g, loudness / rms)
    return [v * g for v in x]


def fade_ends(x, seconds, rate=RATE):
    """A few milliseconds of fade at both ends: the MP3 padding then meets
    silence instead of a step."""
    n = min(len(x) // 2, n_of(seconds, rate))
    for i in range(n):
        g = i / n
        x[i] *= g
        x[-1 - i] *= g
    return x


def make_loop(build, seconds, overlap=0.12, rate=RATE):
    """Builds SECONDS + OVERLAP of sound and folds the overlap back over the
    start with a crossfade, so the end runs on into the start without a seam."""
    n = n_of(seconds, rate)
    m = n_of(overlap, rate)
    x = build(seconds + overlap)
    x = x[:n + m] + [0.0] * max(0, n + m - len(x))
    out = x[:n]
    for i in range(m):
        g = i / m
        out[i] = x[i] * g + x[n + i] * (1.0 - g)
    return out


# ---------------------------------------------------------------- the effects

def button_click(rng):
    s = silence(0.12)
    mix(s, ping(sweep(1800, 900, 2), 0.12, 0.015))
    mix(s, ping(620, 0.08, 0.02), gain=0.5)
    mix(s, click(rng), gain=0.4)
    return s


def play_button(rng):
    s = silence(0.45)
    mix(s, mul(osc(sweep(380, 1200, 3), 0.06), decay(0.06, 0.03)), gain=0.7)
    mix(s, ping(1318.5, 0.39, 0.12, ((1, 1.0), (2, 0.25), (3, 0.1))), at=0.05)
    mix(s, ping(1975.5, 0.3, 0.08), at=0.09, gain=0.4)
    return s


def wood_panel(rng):
    # A tray sliding over wood, ending in a soft knock as it stops.
    s = silence(0.5)
    rub = bandpass(lowpass(noise(0.42, rng), 1200), 420, 0.8)
    grain = lowpass(noise(0.42, rng), 40)
    rub = [v * (0.6 + 2.0 * abs(g)) for v, g in zip(rub, grain)]
    mix(s, mul(rub, shape_env(0.42, [(0, 0), (0.05, 0.8), (0.3, 1.0), (0.42, 0.1)])), gain=4.0)
    knock = silence(0.12)
    for f, tau, g in ((190, 0.05, 1.0), (470, 0.03, 0.6), (930, 0.015, 0.35)):
        mix(knock, ping(f, 0.12, tau), gain=g)
    mix(knock, click(rng, fc=1500), gain=0.5)
    mix(s, knock, at=0.37, gain=0.9)
    return s


def leaf_chime(rng):
    s = silence(0.9)
    for i, f in enumerate((1318.5, 1568.0, 2093.0, 2637.0)):
        mix(s, ping(f, 0.7, 0.22, ((1, 1.0), (2.76, 0.2))), at=0.06 * i, gain=0.6)
    return s


def sparkle_tap(rng):
    s = silence(0.6)
    mix(s, ping(1760, 0.5, 0.15, ((1, 1.0), (2, 0.3))), gain=0.6)
    for _ in range(9):
        f = rng.uniform(2400, 5200)
        mix(s, ping(f, 0.2, 0.05), at=rng.uniform(0.02, 0.35), gain=rng.uniform(0.15, 0.35))
    return s


def brass(freq, seconds, rate=RATE):
    tone = osc(freq, seconds, rate=rate, harmonics=[(1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12)],
               vibrato=(5.5, 0.004))
    env = shape_env(seconds, [(0, 0), (0.025, 1.0), (0.08, 0.8), (max(0.09, seconds - 0.06), 0.75), (seconds, 0)], rate)
    return mul(tone, env)


def fanfare(rng):
    s = silence(2.6)
    c4, e4, g4, c5, e5, g5 = 261.63, 329.63, 392.0, 523.25, 659.26, 783.99
    for at, f, d in ((0.0, g4, 0.14), (0.15, c5, 0.14), (0.3, e5, 0.14), (0.45, g5, 0.33),
                     (0.8, e5, 0.14), (0.95, g5, 1.45)):
        mix(s, brass(f, d), at=at, gain=0.5)
    for f in (c4, e4, g4):
        mix(s, brass(f, 1.45), at=0.95, gain=0.25)
    mix(s, ping(sweep(110, 55), 0.6, 0.15), at=0.95, gain=0.8)
    for _ in range(14):
        mix(s, ping(rng.uniform(2500, 5000), 0.25, 0.06), at=rng.uniform(1.0, 2.2), gain=0.12)
    return s


def pop(rng, base=300):
    s = silence(0.16)
    mix(s, mul(osc(sweep(base, base * 3, 2.5), 0.14), decay(0.14, 0.03, 0.003)))
    mix(s, click(rng, fc=2000), gain=0.2)
    return s


def tap(rng, f=1000):
    s = silence(0.12)
    mix(s, ping(f, 0.12, 0.02))
    mix(s, ping(f * 2.4, 0.06, 0.008), gain=0.4)
    mix(s, click(rng), gain=0.3)
    return s


def put(rng):
    s = silence(0.25)
    mix(s, ping(sweep(170, 70, 2), 0.25, 0.06))
    mix(s, mul(lowpass(noise(0.1, rng), 900), decay(0.1, 0.02)), gain=0.5)
    return s


def not_there(rng):
    # A wrong drop: a soft, low woody "boop" that falls a little, with a
    # round second note under it; no buzz, no edge, over in a blink.
    s = silence(0.22)
    mix(s, mul(osc(sweep(330, 250, 1.5), 0.2, harmonics=[(1, 1.0), (2, 0.12)]), decay(0.2, 0.055, 0.008)))
    mix(s, ping(165, 0.2, 0.05, attack=0.01), gain=0.35)
    return lowpass(s, 1800)


def saw_cut(rng, centre=2600, strokes=4, seconds=2.0, soft=1.0):
    # A blade sawing back and forth: rasping noise, one swell per stroke.
    n = n_of(seconds)
    teeth = 70.0
    raw = bandpass(noise(seconds, rng), centre, 1.3)
    out = [0.0] * n
    stroke = seconds / strokes
    for i in range(n):
        t = i / RATE
        u = (t % stroke) / stroke
        swell = math.sin(math.pi * u) ** 2
        rasp = 0.55 + 0.45 * math.sin(TAU * teeth * (1 + 0.3 * swell) * t)
        out[i] = raw[i] * swell * rasp * soft
    return out


def balloon_cut(rng):
    s = saw_cut(rng, centre=1500, strokes=3, seconds=2.0, soft=0.8)
    # the rubber gives way at the end
    mix(s, mul(osc(sweep(500, 180), 0.25, harmonics=[(1, 1.0), (2, 0.4)]), decay(0.25, 0.06)), at=1.72, gain=0.7)
    return s


def paper_cut_loop(rng):
    def build(sec):
        body = highpass(noise(sec, rng), 1600)
        grains = crackle(sec, rng, 260, 3500, 1.5)
        env = [0.5 + 0.3 * math.sin(TAU * 1.25 * i / RATE) for i in range(n_of(sec))]
        return [(0.25 * b + g) * e for b, g, e in zip(body, grains, env)]
    return make_loop(build, 1.6)


def scissors_snip(rng):
    s = silence(0.4)
    for at in (0.02, 0.2):
        mix(s, mul(highpass(noise(0.08, rng), 2500), shape_env(0.08, [(0, 0), (0.06, 0.6), (0.08, 0)])), at=at)
        mix(s, ping(3100, 0.1, 0.012, ((1, 1.0), (1.52, 0.6))), at=at + 0.07, gain=0.8)
    return s


def balloon_on_bottle(rng):
    s = silence(0.7)
    stretch = osc(sweep(170, 330), 0.45, harmonics=[(1, 1.0), (2, 0.5), (3, 0.3)], vibrato=(24, 0.03))
    mix(s, mul(stretch, shape_env(0.45, [(0, 0), (0.1, 0.5), (0.4, 0.7), (0.45, 0)])))
    mix(s, click(rng, 0.03, 0.008, 800), at=0.46, gain=1.0)
    mix(s, ping(sweep(140, 80), 0.2, 0.05), at=0.46, gain=0.8)
    return s


def drip(rng):
    s = silence(0.7)
    for at in (0.05, 0.32):
        d = mul(osc(sweep(480, 1700, 1.6), 0.09), decay(0.09, 0.025, 0.002))
        mix(s, d, at=at)
        mix(s, ping(1200, 0.15, 0.04), at=at + 0.03, gain=0.15)
    return s


def balloon_squeak(rng):
    s = silence(0.7)
    tone = osc(lambda u: 360 + 300 * u + 25 * math.sin(40 * u), 0.6, harmonics=[(1, 1.0), (2, 0.7), (3, 0.5), (4, 0.3)],
               vibrato=(18, 0.02))
    env = shape_env(0.6, [(0, 0), (0.05, 0.8), (0.45, 1.0), (0.6, 0)])
    mix(s, bandpass(mul(tone, env), 1100, 0.9), gain=2.0)
    return s


def blow_air(rng):
    s = silence(2.5)
    breath = bandpass(lowpass(noise(2.5, rng), 1400), 650, 0.6)
    mix(s, mul(breath, shape_env(2.5, [(0, 0), (0.3, 1.0), (2.0, 0.9), (2.5, 0)])), gain=1.5)
    mix(s, bubbles(1.8, rng, 14), at=0.5, gain=0.5)
    return s


def soak(rng):
    s = silence(1.3)
    mix(s, mul(lowpass(noise(0.6, rng), 1800), decay(0.6, 0.12, 0.01)))
    mix(s, bubbles(1.1, rng, 16, 250, 800, 0.07), at=0.1, gain=0.6)
    return s


def rubber_band(rng):
    s = silence(0.4)
    mix(s, mul(osc(sweep(260, 200), 0.35, harmonics=[(1, 1.0), (2, 0.3)], vibrato=(12, 0.02)), decay(0.35, 0.08)))
    mix(s, click(rng, 0.02, 0.004, 1500), gain=0.5)
    return s


def cloth(rng):
    s = silence(0.6)
    rustle = bandpass(noise(0.6, rng), 2800, 0.6)
    mix(s, mul(rustle, shape_env(0.6, [(0, 0), (0.12, 0.7), (0.22, 0.3), (0.35, 0.8), (0.6, 0)])))
    return s


def plop(rng, lo=300, hi=1100, splash=0.4):
    s = silence(0.6)
    mix(s, mul(osc(sweep(lo, hi, 1.5), 0.08), decay(0.08, 0.025, 0.002)))
    mix(s, mul(lowpass(noise(0.5, rng), 2500), decay(0.5, 0.1, 0.005)), at=0.02, gain=splash)
    return s


def magnet_rub(rng):
    s = silence(0.9)
    scrape = bandpass(noise(0.9, rng), 4200, 3.0)
    mix(s, mul(scrape, shape_env(0.9, [(0, 0), (0.15, 1.0), (0.7, 0.9), (0.9, 0)])), gain=2.0)
    mix(s, mul(osc(3520, 0.9), shape_env(0.9, [(0, 0), (0.3, 0.15), (0.9, 0)])))
    return s


def glue(rng):
    s = silence(0.6)
    squish = lowpass(noise(0.5, rng), 650)
    wob = [0.5 + 0.5 * math.sin(TAU * 28 * i / RATE) for i in range(len(squish))]
    mix(s, mul(mul(squish, wob), shape_env(0.5, [(0, 0), (0.08, 1.0), (0.5, 0)])), gain=1.8)
    mix(s, mul(osc(sweep(190, 110), 0.3), decay(0.3, 0.08)), at=0.05, gain=0.4)
    return s


def metal_clack(rng):
    s = silence(0.4)
    for f, tau, g in ((820, 0.06, 1.0), (1930, 0.035, 0.6), (3150, 0.02, 0.4)):
        mix(s, ping(f, 0.4, tau), gain=g)
    mix(s, click(rng), gain=0.5)
    return s


def magnet_zing(rng):
    s = silence(0.7)
    zip_ = mul(osc(sweep(300, 1500), 0.25), shape_env(0.25, [(0, 0), (0.22, 0.6), (0.25, 0)]))
    mix(s, zip_)
    mix(s, ping(2637, 0.45, 0.12, ((1, 1.0), (1.5, 0.3))), at=0.25)
    return s


def pump_loop(rng):
    def build(sec):
        hum = osc(100, sec, harmonics=[(1, 1.0), (2, 0.5), (3, 0.35), (4, 0.2)])
        air = lowpass(noise(sec, rng), 900)
        puff = [0.3 + 0.7 * math.sin(math.pi * 2.0 * i / RATE) ** 2 for i in range(n_of(sec))]
        return [0.35 * h + a * p for h, a, p in zip(hum, air, puff)]
    return make_loop(build, 1.0)


def cap_close(rng):
    s = silence(0.6)
    for k, at in enumerate((0.04, 0.15, 0.26, 0.37)):
        mix(s, ping(2200 + 80 * k, 0.05, 0.006), at=at, gain=0.5)
        mix(s, click(rng, 0.01, 0.002, 2500), at=at, gain=0.4)
    mix(s, ping(900, 0.15, 0.03, ((1, 1.0), (2.3, 0.4))), at=0.48)
    return s


def drill(rng):
    s = silence(1.6)
    f = lambda u: 120 + 100 * min(1.0, u * 6) - 60 * max(0.0, (u - 0.85) / 0.15)
    motor = osc(f, 1.6, harmonics=[(1, 1.0), (2, 0.6), (3, 0.4), (4, 0.3), (5, 0.2)])
    env = shape_env(1.6, [(0, 0), (0.1, 1.0), (1.4, 1.0), (1.6, 0)])
    mix(s, mul(motor, env), gain=0.5)
    grind = bandpass(noise(1.6, rng), 3000, 1.2)
    mix(s, mul(grind, shape_env(1.6, [(0, 0), (0.3, 0), (0.5, 0.8), (1.3, 0.8), (1.5, 0)])), gain=0.8)
    return s


def tape_rip(rng):
    s = silence(0.6)
    mix(s, mul(crackle(0.55, rng, 900, 2500, 1.2), shape_env(0.55, [(0, 0.2), (0.1, 1.0), (0.45, 0.8), (0.55, 0)])))
    return s


def poke_hole(rng):
    s = silence(0.5)
    creak = osc(lambda u: 600 - 250 * u, 0.3, harmonics=[(1, 1.0), (2, 0.5), (3, 0.3)], vibrato=(35, 0.04))
    mix(s, bandpass(mul(creak, shape_env(0.3, [(0, 0), (0.05, 0.7), (0.3, 0.4)])), 900, 0.8), gain=1.5)
    mix(s, pop(rng, 350), at=0.32)
    return s


def straw_squeak(rng):
    s = silence(0.5)
    tone = osc(lambda u: 900 + 200 * u, 0.45, harmonics=[(1, 1.0), (2, 0.4)], vibrato=(22, 0.03))
    mix(s, mul(tone, shape_env(0.45, [(0, 0), (0.05, 0.5), (0.4, 0.5), (0.45, 0)])))
    mix(s, mul(bandpass(noise(0.45, rng), 1800, 2.0), shape_env(0.45, [(0, 0), (0.1, 1), (0.45, 0)])), gain=0.8)
    return s


def fountain_spray(rng):
    s = silence(3.0)
    hiss = lowpass(highpass(noise(3.0, rng), 1400), 7000)
    flick = lowpass(noise(3.0, rng), 25)
    hiss = [h * (0.7 + 1.5 * abs(f)) for h, f in zip(hiss, flick)]
    mix(s, mul(hiss, shape_env(3.0, [(0, 0), (0.1, 0.8), (2.4, 0.8), (3.0, 0)])))
    mix(s, bubbles(2.6, rng, 10, 300, 900), at=0.1, gain=0.35)
    return s


def yeast_pour(rng):
    s = silence(1.2)
    mix(s, mul(crackle(1.1, rng, 380, 4200, 1.5, 0.0015), shape_env(1.1, [(0, 0), (0.1, 1), (0.9, 0.8), (1.1, 0)])))
    return s


def yeast_scoop(rng):
    s = silence(0.5)
    mix(s, mul(bandpass(noise(0.45, rng), 1800, 2.0), shape_env(0.45, [(0, 0), (0.15, 1.0), (0.45, 0)])), gain=1.5)
    mix(s, crackle(0.45, rng, 120, 4000, 1.5, 0.0015), gain=0.6)
    return s


def pour_short(rng, seconds=0.75):
    """One short pour: step 9 of Experiment 1 plays it where a voice would
    go, and the next voice follows 0.8 s later."""
    out = [0.6 * v for v in lowpass(noise(seconds, rng), 1700)]
    mix(out, bubbles(seconds, rng, 18, 350, 1000, 0.04), gain=0.8)
    return mul(out, shape_env(seconds, [(0, 0), (0.06, 1.0), (0.5, 0.9), (seconds, 0)]))


def pour_loop(rng, stream_fc=2000, bubble_rate=25, lo=400, hi=1200, seconds=2.5):
    def build(sec):
        stream = lowpass(noise(sec, rng), stream_fc)
        out = [0.6 * v for v in stream]
        mix(out, bubbles(sec, rng, bubble_rate, lo, hi, 0.04), gain=0.8)
        return out
    return make_loop(build, seconds)


def stir_loop(rng):
    def build(sec):
        out = [0.0] * n_of(sec)
        swish = lowpass(noise(sec, rng), 1500)
        for i in range(len(out)):
            out[i] = 0.5 * swish[i] * math.sin(math.pi * i / (0.6 * RATE)) ** 2
        for at in (0.1, 0.7):
            mix(out, ping(2900, 0.3, 0.07, ((1, 1.0), (1.48, 0.5))), at=at, gain=0.5, wrap=True)
        return out
    return make_loop(build, 1.2)


def fire_loop(rng):
    def build(sec):
        rumble = lowpass(noise(sec, rng), 300)
        out = [0.9 * v for v in rumble]
        mix(out, crackle(sec, rng, 22, 2200, 1.0, 0.004), gain=0.8)
        return out
    return make_loop(build, 2.0)


def lighter(rng):
    s = silence(0.8)
    for at in (0.0, 0.12):
        mix(s, click(rng, 0.02, 0.003, 3000), at=at)
        mix(s, ping(3000, 0.03, 0.01), at=at, gain=0.3)
    whoosh = lowpass(noise(0.6, rng), 800)
    mix(s, mul(whoosh, shape_env(0.6, [(0, 0), (0.08, 1.0), (0.6, 0)])), at=0.17, gain=1.2)
    return s


def bottle_press(rng):
    s = silence(0.5)
    mix(s, mul(crackle(0.45, rng, 140, 2000, 1.0), shape_env(0.45, [(0, 0.5), (0.1, 1.0), (0.45, 0)])))
    mix(s, ping(sweep(150, 90), 0.2, 0.05), gain=0.5)
    return s


def dropper_in_bottle(rng):
    s = silence(0.9)
    mix(s, plop(rng, 350, 1200, 0.3))
    mix(s, bubbles(0.6, rng, 12, 600, 1400, 0.04), at=0.2, gain=0.5)
    return s


def dropper_tap(rng):
    s = silence(0.4)
    mix(s, mul(osc(sweep(520, 240), 0.25, harmonics=[(1, 1.0), (2, 0.3)]), decay(0.25, 0.06)))
    mix(s, mul(lowpass(noise(0.2, rng), 1200), decay(0.2, 0.04)), gain=0.4)
    return s


def splash(rng, heavy):
    s = silence(1.0)
    if heavy:
        mix(s, ping(sweep(180, 85), 0.3, 0.07))
    mix(s, mul(lowpass(noise(0.9, rng), 2500 if heavy else 1600), decay(0.9, 0.25 if heavy else 0.18, 0.015)),
        gain=0.9 if heavy else 0.6)
    mix(s, bubbles(0.7, rng, 12 if heavy else 7, 300, 1000), at=0.15, gain=0.4)
    return s


def bottle_open(rng):
    s = silence(0.5)
    mix(s, crackle(0.25, rng, 160, 2500, 1.2), gain=0.8)
    mix(s, pop(rng, 280), at=0.28)
    mix(s, mul(highpass(noise(0.15, rng), 3000), decay(0.15, 0.03)), at=0.29, gain=0.3)
    return s


def water_gush(rng):
    s = silence(2.5)
    stream = lowpass(noise(2.5, rng), 1800)
    mix(s, mul(stream, shape_env(2.5, [(0, 0), (0.1, 1.0), (1.6, 0.8), (2.5, 0)])))
    for k in range(14):
        g = mul(osc(sweep(200, 520, 1.5), 0.1), decay(0.1, 0.035, 0.004))
        mix(s, g, at=0.1 + k * 0.15 + rng.uniform(-0.03, 0.03), gain=0.5 * (1 - k / 16))
    return s


def fan_loop(rng):
    def build(sec):
        hum = osc(50, sec, harmonics=[(1, 1.0), (2, 0.6), (3, 0.3), (6, 0.15)])
        air = lowpass(noise(sec, rng), 1100)
        blades = [0.6 + 0.4 * math.sin(TAU * 12 * i / RATE) for i in range(n_of(sec))]
        return [0.25 * h + a * b for h, a, b in zip(hum, air, blades)]
    return make_loop(build, 2.0)


def paper_flutter_loop(rng):
    def build(sec):
        paper = bandpass(noise(sec, rng), 2500, 0.9)
        flap = [max(0.0, math.sin(TAU * 20 * i / RATE)) ** 3 for i in range(n_of(sec))]
        return [p * (0.15 + f) for p, f in zip(paper, flap)]
    return make_loop(build, 1.0)


def paper_crinkle(rng):
    s = silence(0.4)
    mix(s, mul(crackle(0.35, rng, 320, 3000, 1.0), shape_env(0.35, [(0, 0.3), (0.05, 1.0), (0.35, 0)])))
    return s


def pick_out(rng):
    s = silence(0.5)
    mix(s, mul(lowpass(noise(0.3, rng), 900), shape_env(0.3, [(0, 0), (0.2, 0.8), (0.3, 0)])), gain=0.8)
    mix(s, pop(rng, 220), at=0.26)
    mix(s, bubbles(0.2, rng, 15, 500, 1200, 0.03), at=0.3, gain=0.3)
    return s


# ---------------------------------------------------------------- the menu music

def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def menu_music(rng):
    """A bright 16-second loop in C major at 120 beats a minute: a toy
    marimba melody, a bouncing bass, off-beat chords and a light beat. Notes
    that ring past the end continue at the start, so the loop joins without a
    seam."""
    r = RATE
    beat = 0.5
    bars = 8
    song = [0.0] * n_of(bars * 4 * beat, r)

    def put_note(f, at, length, voice, gain):
        mix(song, voice(f, length), at=at, gain=gain, rate=r, wrap=True)

    def marimba(f, length):
        sec = length + 0.25
        return mul(osc(f, sec, rate=r, harmonics=[(1, 1.0), (2, 0.22), (4, 0.08)]), decay(sec, 0.32, 0.004, r))

    def bass(f, length):
        sec = length
        env = shape_env(sec, [(0, 0), (0.01, 1.0), (sec * 0.6, 0.6), (sec, 0)], r)
        return mul(osc(f, sec, rate=r, harmonics=[(1, 1.0), (2, 0.45), (3, 0.15)]), env)

    def strum(f, length):
        return mul(osc(f, length, "tri", rate=r), decay(length, 0.09, 0.003, r))

    C, D, E, F, G, A, B = 60, 62, 64, 65, 67, 69, 71
    # melody: (note, beats), eight bars of four beats
    melody = [
        (C + 12, .5), (E + 12, .5), (G + 12, 1), (E + 12, 1), (C + 12, 1),
        (A, .5), (C + 12, .5), (E + 12, 1), (C + 12, 1), (A, 1),
        (F, .5), (A, .5), (C + 12, 1), (A, .5), (C + 12, .5), (F + 12, 1),
        (G, .5), (B, .5), (D + 12, 1), (G + 12, 2),
        (E + 12, .5), (E + 12, .5), (G + 12, 1), (E + 12, .5), (D + 12, .5), (C + 12, 1),
        (C + 12, .5), (C + 12, .5), (E + 12, 1), (A + 12, 1), (E + 12, 1),
        (D + 12, 1), (F + 12, 1), (G + 12, 1), (B, 1),
        (C + 12, 1), (E + 12, .5), (D + 12, .5), (B, 1), (G, 1),
    ]
    t = 0.0
    for note, beats in melody:
        put_note(midi(note), t * beat, beats * beat * 0.9, marimba, 0.42)
        t += beats
    assert abs(t - bars * 4) < 1e-9, t

    # chords by half bar: root note and triad
    chords = ["C", "C", "Am", "Am", "F", "F", "G", "G", "C", "C", "Am", "Am", "Dm", "G", "C", "G7"]
    triads = {"C": (C, E, G), "Am": (A - 12, C, E), "F": (F - 12, A - 12, C), "G": (G - 12, B - 12, D),
              "Dm": (D, F, A), "G7": (G - 12, B - 12, F)}
    for half, name in enumerate(chords):
        at = half * 2 * beat
        root = triads[name][0] % 12 + 36
        put_note(midi(root), at, beat * 0.9, bass, 0.5)
        put_note(midi(root + 12), at + beat, beat * 0.8, bass, 0.35)
        for n in triads[name]:
            put_note(midi(n), at + beat * 0.5, 0.3, strum, 0.1)
            put_note(midi(n), at + beat * 1.5, 0.3, strum, 0.1)

    # the beat: kick on 1 and 3, clap on 2 and 4, soft hats on the eighths
    kick = mul(osc(sweep(130, 50, 2), 0.18, rate=r), decay(0.18, 0.05, 0.002, r))
    clap = mul(bandpass(noise(0.12, rng, r), 1500, 0.8), decay(0.12, 0.03, 0.001, r))
    hat = mul(highpass(noise(0.05, rng, r), 7000), decay(0.05, 0.012, 0.0005, r))
    for b in range(bars * 4):
        at = b * beat
        if b % 2 == 0:
            mix(song, kick, at=at, gain=0.3, rate=r, wrap=True)
        else:
            mix(song, clap, at=at, gain=0.15, rate=r, wrap=True)
        mix(song, hat, at=at, gain=0.06, rate=r, wrap=True)
        mix(song, hat, at=at + beat / 2, gain=0.1, rate=r, wrap=True)
    return song


# ---------------------------------------------------------------- the table

def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


# name: (kind, seconds, recipe). Kind "effect" plays once, "loop" is played
# looping by the game and is built to run on into itself, "music" is the
# menu loop.
SOUNDS = {
    "Other button.mp3": ("effect", 0.12, button_click),
    "play button.mp3": ("effect", 0.45, play_button),
    "wood pannel.mp3": ("effect", 0.5, wood_panel),
    "particle.mp3": ("effect", 0.9, leaf_chime),
    "SFX_sparcle tap.mp3": ("effect", 0.6, sparkle_tap),
    "Level_comp_particle.mp3": ("effect", 2.6, fanfare),
    "Exp_1_object pick.mp3": ("effect", 0.16, lambda r: pop(r, 300)),
    "Exp_3_object pick.mp3": ("effect", 0.16, lambda r: pop(r, 330)),
    "Exp_5_object pick.mp3": ("effect", 0.16, lambda r: pop(r, 280)),
    "exp_6_object pick.mp3": ("effect", 0.16, lambda r: pop(r, 310)),
    "object pick.mp3": ("effect", 0.16, lambda r: pop(r, 290)),
    "Exp_7_tap button.mp3": ("effect", 0.12, lambda r: tap(r, 1000)),
    "exp_9_tap button.mp3": ("effect", 0.12, lambda r: tap(r, 1100)),
    "Exp10_tap button.mp3": ("effect", 0.12, lambda r: tap(r, 950)),
    "tap button.mp3": ("effect", 0.12, lambda r: tap(r, 1050)),
    "Exp10_put.mp3": ("effect", 0.25, put),
    "exp_9_put.mp3": ("effect", 0.25, put),
    "put.mp3": ("effect", 0.25, put),
    "not there.mp3": ("effect", 0.22, not_there),
    "Exp_1_bottle cut.mp3": ("effect", 2.0, lambda r: saw_cut(r, 2600)),
    "Exp_3_bottle cut.mp3": ("effect", 2.0, lambda r: saw_cut(r, 2400)),
    "exp_9_bottle cut.mp3": ("effect", 2.0, lambda r: saw_cut(r, 2800)),
    "Exp_1_balloon cut.mp3": ("effect", 2.0, balloon_cut),
    "exp_6_paper cut.mp3": ("loop", 1.6, paper_cut_loop),
    "cut scissors.mp3": ("effect", 0.4, scissors_snip),
    "Exp_1_balloon place on the bottle.mp3": ("effect", 0.7, balloon_on_bottle),
    "Exp_1_colors drop.mp3": ("effect", 0.7, drip),
    "Exp_1_balloon pull .mp3": ("effect", 0.7, balloon_squeak),
    "Exp_3_blow air.mp3": ("effect", 2.5, blow_air),
    "Exp_3_bottle soak in bowl 1.mp3": ("effect", 1.3, soak),
    "Exp_3_rubber place on the cloth.mp3": ("effect", 0.4, rubber_band),
    "Exp_3_towel place on the bottle.mp3": ("effect", 0.6, cloth),
    "Exp_5_cork place in water.mp3": ("effect", 0.6, plop),
    "Exp_5_magnet rub on niddle.mp3": ("effect", 0.9, magnet_rub),
    "exp_6_glue.mp3": ("effect", 0.6, glue),
    "glue.mp3": ("effect", 0.6, glue),
    "exp_6_magnet place on stand.mp3": ("effect", 0.4, metal_clack),
    "exp_6_place pin near magnet.mp3": ("effect", 0.7, magnet_zing),
    "Exp_7_air pump tap.mp3": ("loop", 1.0, pump_loop),
    "Exp_7_bottle close.mp3": ("effect", 0.6, cap_close),
    "EXp_12_bottle close.mp3": ("effect", 0.6, cap_close),
    "Exp_7_drill.mp3": ("effect", 1.6, drill),
    "Exp_7_duck tape joint.mp3": ("effect", 0.6, tape_rip),
    "Exp_7_hole in bottle cap.mp3": ("effect", 0.5, poke_hole),
    "Exp_7_straw drag.mp3": ("effect", 0.5, straw_squeak),
    "Exp_7_water balloon fountain.mp3": ("effect", 3.0, fountain_spray),
    "Exp10_dry yeast pour.mp3": ("effect", 1.2, yeast_pour),
    "Exp10_dry yeast scoop.mp3": ("effect", 0.5, yeast_scoop),
    "Exp10_hydrogen peroxide pour in jar.mp3": ("loop", 2.5, pour_loop),
    "Exp10_stir in jar.mp3": ("loop", 1.2, stir_loop),
    "sExp10_pasta burn.mp3": ("loop", 2.0, fire_loop),
    "Exp10_lighter.mp3": ("effect", 0.8, lighter),
    "EXp_12_bottle press.mp3": ("effect", 0.5, bottle_press),
    "EXp_12_dropper put in bottle.mp3": ("effect", 0.9, dropper_in_bottle),
    "EXp_12_dropper tap.mp3": ("effect", 0.4, dropper_tap),
    "boat water splash.mp3": ("effect", 1.0, lambda r: splash(r, False)),
    "clay lump splash.mp3": ("effect", 1.0, lambda r: splash(r, True)),
    "exp_9_bottle open.mp3": ("effect", 0.5, bottle_open),
    "exp_9_water out of bottle.mp3": ("effect", 2.5, water_gush),
    "exp_9_water pour in bottle.mp3": ("loop", 2.0, lambda r: pour_loop(r, 2200, 22, 450, 1300, 2.0)),
    "Exp_1_water pour in bowl.mp3": ("effect", 0.75, pour_short),
    "water pour in bowl.mp3": ("loop", 2.0, lambda r: pour_loop(r, 1700, 18, 350, 1000, 2.0)),
    "fan sound.mp3": ("loop", 2.0, fan_loop),
    "paper fan sound.mp3": ("loop", 1.0, paper_flutter_loop),
    "paper joint.mp3": ("effect", 0.4, paper_crinkle),
    "pick out.mp3": ("effect", 0.5, pick_out),
    "Screen 1.mp3": ("music", 16.0, menu_music),
}


def render(name):
    kind, seconds, recipe = SOUNDS[name]
    x = recipe(seeded(name))
    want = n_of(seconds)
    x = (x + [0.0] * want)[:want]
    # peak first, so the loudness pass only has a small step to make
    # a rough level here; the encoding step sets the loudness of its kind
    x = normalize(x, 0.85) if kind == "music" else normalize(x, 0.8, 0.13)
    # a few ms of fade: loops meet the MP3 padding quietly, and one-shot
    # effects never start or stop on a step
    fade_ends(x, 0.004 if kind != "effect" else 0.002)
    return x, RATE


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for name, (kind, seconds, _) in SOUNDS.items():
            print("%s\t%s\t%g" % (name, kind, seconds))
        return 0
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    name, out = argv[1], argv[2]
    if name not in SOUNDS:
        sys.stderr.write("synth.py: no recipe for %r\n" % name)
        return 1
    x, rate = render(name)
    write_wav(out, x, rate)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Speaks every narration clip in every language of the text table but
English, with espeak-ng's voice for that language, into OUT_DIR/lang/CODE/
under the clip's own file name, brought to the voice's loudness.

    narrate_languages.py OUT_DIR TEXTS_TSV CLIPS_TSV SOUNDS_TSV STAMP
        [--espeak PATH] [--lame PATH] [--jobs N] [--cache DIR] [--languages zh,fr,...]

What a clip says comes from clips.tsv (the instruction and conclusion clips
from the View and Conclusion rows of texts.tsv); a clip without a text in a
language is not made, and the game plays the English one.

Each clip must end within the time its English clip is allowed (the scene
moves on after it): it is read at the language's child pace and only sped
up, to its FASTEST, where that is too slow; a text that does not fit even so
fails the build with every such clip named, to be said in fewer words.

Clips are made in parallel (--jobs) and kept in a cache folder keyed by
everything that makes them, so a rebuild, or a second build tree, speaks
only the texts that changed. STAMP lists what was made.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import loudness
import narrate

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
import texttable  # noqa: E402

# espeak-ng voice, and its speed (espeak-ng's own unit, not words a minute):
# the pace a five-year-old follows, and the fastest a clip may be read to fit
# its time. The female variant and a raised pitch sound friendlier to
# children than the default male voice.
VOICES = {
    "zh": ("cmn", 160, 230), "fr": ("fr-fr", 105, 170), "de": ("de", 120, 180),
    "es": ("es", 120, 180), "ru": ("ru", 115, 180), "ko": ("ko", 125, 185),
    "ja": ("ja", 130, 190), "nl": ("nl", 125, 180), "ar": ("ar", 120, 180),
    "hi": ("hi", 125, 180),
}
VARIANT, PITCH = "+f3", 62

# A step clip may take what its English clip may (read at 120 words a minute
# at the slowest) and a little more: the next voice of an ordinary step waits
# for the child's next move. The panel clips end within their panel's time.
STEP_SLOWEST = narrate.STEP_SLOWEST
STEP_ROOM, STEP_EXTRA = 1.4, 0.3
SHORTEST = 1.2   # a one-word clip still gets a moment to be said
# Step clips the scene moves on from after a fixed time (the English ones are
# shortened for it too): seconds from the clip's start.
SCENE_TIME = {
    "exp_6_you can see that the clip gets attracted to the magnet .mp3": 3.5,
    "exp_6_you'll observe that the kite is attracted to the magnet .mp3": 3.9,
    "Exp_3_let's do an amazing science experiment.mp3": 2.0,
    "exp10_let's do an interesting experiment.mp3": 2.5,
    "Exp_5_you can try the experiment severel times .mp3": 3.0,
    "Exp_7_you'll see water coming out like a fountain .mp3": 3.0,
    "you'll observe that it sinks .mp3": 2.2,
    "exp10_thus we made a hibride rocket engine with a pasta and hydrogen peroxide .mp3": 5.0,
}
SCENE_TIME.update(narrate.MUST_END_WITHIN)
# Speech needs no more than 8 kHz of bandwidth: ten languages of clips at
# 16 kHz take some 40 % less room in the package and the page than at the
# voice's own 22 kHz.
ENCODING = ("--resample", "16", "-V", "6")
# The game's mixer brings a 16 kHz clip up to the device's rate, and its
# filter can lift the peaks between samples by some tenths of a decibel:
# these clips keep that much more headroom.
CEILING = loudness.TRUE_PEAK - 0.6
# Silence espeak-ng leaves around a reading, kept at most (seconds).
LEAD, TAIL = 0.03, 0.15


def limit_of(name, english_words):
    """Seconds a clip named NAME may last, in any language."""
    instruction = re.fullmatch(r"Instruction(\d+)\.mp3", name)
    conclusion = re.fullmatch(r"ConclusionSound(\d+)\.mp3", name)
    if instruction:
        return narrate.INSTRUCTION_MAX * narrate.INSTRUCTION_TIME[int(instruction.group(1))]
    if conclusion:
        return narrate.CONCLUSION_MAX * narrate.CONCLUSION_TIME[int(conclusion.group(1))]
    if name in SCENE_TIME:
        return narrate.INSTRUCTION_MAX * SCENE_TIME[name]
    return max(SHORTEST, STEP_ROOM * 60.0 * len(english_words.split()) / STEP_SLOWEST + STEP_EXTRA)


def clip_texts(texts, clips, name):
    """{code: text} of the clip NAME, English included."""
    instruction = re.fullmatch(r"Instruction(\d+)\.mp3", name)
    conclusion = re.fullmatch(r"ConclusionSound(\d+)\.mp3", name)
    if instruction or conclusion:
        key = ("View%s" if instruction else "Conclusion - %s") % (instruction or conclusion).group(1)
        return texts.get(key, {})
    return clips.get(name, {})


def trimmed(x, rate):
    """X without the silence beyond LEAD before and TAIL after the voice."""
    floor = 0.01
    voiced = [i for i, v in enumerate(x) if abs(v) > floor]
    if not voiced:
        return x
    return x[max(0, voiced[0] - int(LEAD * rate)):voiced[-1] + int(TAIL * rate)]


def speak(espeak, code, text, speed, wav):
    """The reading of TEXT at SPEED, trimmed: (samples, rate)."""
    voice, _, _ = VOICES[code]
    subprocess.run([espeak, "-v", voice + VARIANT, "-p", str(PITCH), "-s", str(int(round(speed))), "-w", wav, text],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x, rate = loudness.read_wav(wav)
    return trimmed(x, rate), rate


def make(job):
    """Speaks one clip into the cache; returns (job, seconds, speed, error)."""
    code, name, text, limit, cached, espeak, lame = job
    _, pace, fastest = VOICES[code]
    if os.path.exists(cached):
        return job, None, None, None
    scratch = tempfile.mkdtemp(prefix="bb-voice-")
    try:
        wav = os.path.join(scratch, "clip.wav")
        speed = pace
        x, rate = speak(espeak, code, text, speed, wav)
        for _ in range(3):
            if len(x) <= limit * rate or speed >= fastest:
                break
            # speech time is close to inversely proportional to the speed
            speed = min(fastest, speed * len(x) / rate / (0.97 * limit))
            x, rate = speak(espeak, code, text, speed, wav)
        seconds = len(x) / float(rate)
        if seconds > limit:
            return job, seconds, speed, "%.2f s at speed %d, the most it may take is %.2f s" % (seconds, speed, limit)
        loudness.encode(x, rate, loudness.VOICE, os.path.join(scratch, "clip.mp3"), lame,
                        os.path.join(scratch, "level"), ENCODING, CEILING)
        os.makedirs(os.path.dirname(cached), exist_ok=True)
        shutil.move(os.path.join(scratch, "clip.mp3"), cached + ".tmp")
        os.replace(cached + ".tmp", cached)
        return job, seconds, speed, None
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def fingerprint(*parts):
    h = hashlib.sha256()
    h.update(json.dumps(parts, ensure_ascii=False).encode("utf-8"))
    return h.hexdigest()[:32]


def tool_version(espeak):
    out = subprocess.run([espeak, "--version"], capture_output=True, text=True).stdout
    return out.strip()


def source_version():
    """The scripts that shape a clip: a change to any of them makes every clip anew."""
    here = os.path.dirname(os.path.abspath(__file__))
    h = hashlib.sha256()
    for f in ("narrate_languages.py", "loudness.py", "narrate.py"):
        with open(os.path.join(here, f), "rb") as fh:
            h.update(fh.read())
    return h.hexdigest()


def default_cache():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "bright-beaker-voices")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out_dir")
    ap.add_argument("texts")
    ap.add_argument("clips")
    ap.add_argument("sounds")
    ap.add_argument("stamp")
    ap.add_argument("--espeak", default="espeak-ng")
    ap.add_argument("--lame", default="lame")
    ap.add_argument("--jobs", type=int, default=max(1, min(4, os.cpu_count() or 1)))
    ap.add_argument("--cache", default=os.environ.get("BB_VOICE_CACHE") or default_cache())
    ap.add_argument("--languages", default=",".join(VOICES))
    args = ap.parse_args()

    codes = [c for c in args.languages.split(",") if c]
    unknown = [c for c in codes if c not in VOICES]
    if unknown:
        sys.exit("no voice for %s" % ", ".join(unknown))
    texts, clips = texttable.load(args.texts), texttable.load(args.clips)
    with open(args.sounds, encoding="utf-8") as f:
        names = [row.split("\t")[0] for row in f if row.split("\t")[1:2] == ["narration"]]
    missing = [n for n in names if not clip_texts(texts, clips, n)]
    if missing:
        sys.exit("%s: no row for %s" % (args.clips, ", ".join(missing)))

    version = (tool_version(args.espeak), source_version(), VARIANT, PITCH)
    jobs, wanted = [], {}
    for code in codes:
        folder = os.path.join(args.out_dir, "lang", code)
        os.makedirs(folder, exist_ok=True)
        wanted[code] = set()
        for name in names:
            said = clip_texts(texts, clips, name)
            text = said.get(code)
            if not text:
                continue
            limit = limit_of(name, narrate.words_of(name) if name in clips else said["en"])
            key = fingerprint(version, VOICES[code], code, text, round(limit, 3))
            cached = os.path.join(args.cache, code, key + ".mp3")
            jobs.append((code, name, text, limit, cached, args.espeak, args.lame))
            wanted[code].add(name)

    failures, made = [], 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for job, seconds, speed, error in pool.map(make, jobs):
            code, name, text = job[0], job[1], job[2]
            if error:
                failures.append("%s %s (%s): %s" % (code, name, text, error))
                continue
            made += seconds is not None
            out = os.path.join(args.out_dir, "lang", code, name)
            shutil.copyfile(job[4], out + ".tmp")
            os.replace(out + ".tmp", out)
    if failures:
        sys.exit("these clips are too long for their time; say them in fewer words in %s:\n  %s"
                 % (args.clips, "\n  ".join(failures)))
    # A clip whose text was taken out leaves no stale file behind.
    for code in codes:
        folder = os.path.join(args.out_dir, "lang", code)
        for f in os.listdir(folder):
            if f.endswith(".mp3") and f not in wanted[code]:
                os.remove(os.path.join(folder, f))
    print("voices: espeak-ng for %s; %d clips spoken, %d from the cache (%s)"
          % (" ".join(codes), made, len(jobs) - made, args.cache))
    with open(args.stamp + ".tmp", "w", encoding="utf-8") as f:
        for job in jobs:
            f.write("lang/%s/%s\n" % (job[0], job[1]))
    os.replace(args.stamp + ".tmp", args.stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Speaks one narration clip with espeak-ng and encodes it to MP3 with lame.

    narrate.py NAME OUT_DIR WAV_DIR TEXTS_TSV [--espeak PATH] [--lame PATH]

NAME is the clip's file name; it also says what the clip speaks: the
experiment prefix ("Exp_1_", "exp2 ", ...) and the ending are dropped and the
rest is read aloud. "Instruction%d.mp3" and "ConclusionSound%d.mp3" speak the
English panel texts instead, at a speed chosen so the clip fits the time the
panel stays on screen. Step clips are read at about 130 words a minute, the
pace a five-year-old follows. Every clip is brought to the voice's loudness.
"""
import argparse
import os
import re
import subprocess
import sys
import wave

import loudness

VOICE = "en-us+f3"
BASE_SPEED = 140          # espeak-ng speed the fitting starts from (not words a minute)
SLOWEST, FASTEST = 80, 190   # espeak-ng's own limits are 80..450

# Seconds the instruction panel stays, and how long the conclusion narration
# runs before the menu music replaces it; keyed by experiment number.
INSTRUCTION_TIME = {1: 4, 3: 5, 5: 5, 6: 5, 7: 4, 8: 6, 9: 5, 10: 7, 11: 4, 12: 6}
CONCLUSION_TIME = {1: 14, 3: 29, 5: 23, 6: 18, 7: 24, 8: 33, 9: 22, 10: 35, 11: 13, 12: 27}

# Panel texts are read at the step clips' pace where their time allows; an
# instruction clip aims at no more than 85 % of the panel time and must end
# before it; a conclusion must end before the music change would cut it off.
# A text too long for its time at TEXT_FASTEST fails the build.
INSTRUCTION_AIM, INSTRUCTION_MAX = 0.85, 0.97
CONCLUSION_AIM, CONCLUSION_MAX = 0.93, 0.99
TEXT_FASTEST = 150

# Step clips: words a minute over the clip's whole length.
STEP_PACE, STEP_SLOWEST, STEP_FASTEST = 130, 120, 140
# Step clips the scene stops, by its next narration, before a reading at
# STEP_PACE would end: their own pace, so they are heard to the end.
STEP_PACE_OF = {}

# Other clips the screen moves on from after a fixed time: the warning
# closes 5 s after Play (the next screen stops all effects), the title can be
# tapped again after 3 s. They must end within it.
MUST_END_WITHIN = {
    "Kids should not perform these experiments without adult supervision-instuction.mp3": 5.0,
    "bright beaker playroom.mp3": 3.0,
}

# Clip names that are not plain words to read as written.
SPOKEN = {
    "bright beaker playroom.mp3": "Bright Beaker Playroom!",
    "Kids should not perform these experiments without adult supervision-instuction.mp3":
        "Kids should not perform these experiments without adult supervision.",
    # the "tap" of Experiment 7 is the sticky tape over the hole
    "Exp_7_remove the tap .mp3": "remove the tape",
    "Exp_7_seal the hole of the botle with the tap .mp3": "seal the hole of the bottle with the tape",
    # the scene moves on 3.5 s and 3.9 s after these: fewer words, the same pace
    "exp_6_you can see that the clip gets attracted to the magnet .mp3": "look, the magnet pulls the clip!",
    "exp_6_you'll observe that the kite is attracted to the magnet .mp3": "look, the magnet pulls the kite up!",
    # and 2 s after this one (Experiment 3's first `sound`), 3 s (Experiment 5's
    # next rub), 3 s (Experiment 7's last stage), 2.2 s (Experiment 8's tongs)
    # and 5 s (Experiment 10's conclusion)
    "Exp_3_let's do an amazing science experiment.mp3": "let's do an experiment!",
    "Exp_5_you can try the experiment severel times .mp3": "you can try it again!",
    "Exp_7_you'll see water coming out like a fountain .mp3": "look, a fountain of water!",
    "you'll observe that it sinks .mp3": "look, it sinks!",
    "exp10_thus we made a hibride rocket engine with a pasta and hydrogen peroxide .mp3":
        "we made a rocket engine with pasta and peroxide!",
}

# Misspellings in clip names: the file keeps its name, the child hears the word.
SPOKEN_WORDS = {
    "thew": "the", "botle": "bottle", "magnt": "magnet", "nea": "near",
    "plave": "place", "severel": "several", "hibride": "hybrid", "tak": "take",
    "niddle": "needle", "sometime": "some time",
}

PREFIX = re.compile(r"^s?ex?p_?\d+[_ ]", re.IGNORECASE)


def words_of(name):
    """What a clip named NAME says."""
    if name in SPOKEN:
        return SPOKEN[name]
    text = name[:-len(".mp3")] if name.endswith(".mp3") else name
    text = PREFIX.sub("", text).strip()
    for wrong, right in SPOKEN_WORDS.items():
        text = re.sub(r"\b%s\b" % re.escape(wrong), right, text)
    return text


def load_texts(path):
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, sep, text = line.partition("\t")
            if not sep or not text.strip():
                sys.exit("%s: malformed line: %r" % (path, line))
            texts[key] = text.strip()
    return texts


def wav_seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / float(w.getframerate())


def speak(espeak, text, speed, wav, gap=0):
    """GAP: extra pause between words, in 10 ms units."""
    subprocess.run([espeak, "-v", VOICE, "-s", str(int(round(speed))), "-g", str(int(gap)), "-w", wav, text],
                   check=True, stdout=subprocess.DEVNULL)
    return wav_seconds(wav)


def fit(espeak, text, wav, aim, low, high, what):
    """Speaks TEXT so that it lasts about AIM seconds, between LOW and HIGH.

    Speech time is close to inversely proportional to the speed, so each pass
    rescales the speed by measured / wanted; three passes land within a few
    per cent. Where the slowest speed is still too quick (long sentences:
    espeak-ng's speed is not words a minute), pauses between words make up
    the rest."""
    speed, gap = BASE_SPEED, 0
    seconds = speak(espeak, text, speed, wav)
    for _ in range(4):
        if abs(seconds - aim) <= 0.03 * aim:
            break
        speed = min(FASTEST, max(SLOWEST, speed * seconds / aim))
        seconds = speak(espeak, text, speed, wav)
    gaps = max(1, len(text.split()) - 1)
    for _ in range(3):
        if seconds >= 0.97 * aim or speed > SLOWEST:
            break
        gap += max(1, int(round((aim - seconds) / gaps / 0.01)))
        seconds = speak(espeak, text, speed, wav, gap)
    if not low <= seconds <= high:
        sys.exit("%s: %.2f s at speed %d, wanted %.2f..%.2f s: change the text length in "
                 "assets/data/texts.tsv" % (what, seconds, speed, low, high))
    return seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("name")
    ap.add_argument("out_dir")
    ap.add_argument("wav_dir")
    ap.add_argument("texts")
    ap.add_argument("--espeak", default="espeak-ng")
    ap.add_argument("--lame", default="lame")
    args = ap.parse_args()

    name = args.name
    os.makedirs(args.wav_dir, exist_ok=True)
    os.makedirs(args.out_dir, exist_ok=True)
    wav = os.path.join(args.wav_dir, name[:-4] + ".wav")

    instruction = re.fullmatch(r"Instruction(\d+)\.mp3", name)
    conclusion = re.fullmatch(r"ConclusionSound(\d+)\.mp3", name)
    if instruction or conclusion:
        number = int((instruction or conclusion).group(1))
        texts = load_texts(args.texts)
        key = ("View%d" if instruction else "Conclusion - %d") % number
        if key not in texts:
            sys.exit("%s: no text %r in %s" % (name, key, args.texts))
        # at a child's pace, faster only where the time asks for it
        minute = 60.0 * len(texts[key].split())
        if instruction:
            t = INSTRUCTION_TIME[number]
            fit(args.espeak, texts[key], wav, min(minute / STEP_PACE, INSTRUCTION_AIM * t),
                minute / TEXT_FASTEST, INSTRUCTION_MAX * t, name)
        else:
            t = CONCLUSION_TIME[number]
            fit(args.espeak, texts[key], wav, min(minute / STEP_PACE, CONCLUSION_AIM * t),
                minute / TEXT_FASTEST, CONCLUSION_MAX * t, name)
    else:
        text = words_of(name)
        minute = 60.0 * len(text.split())
        pace = STEP_PACE_OF.get(name, STEP_PACE)
        low, high = (minute / STEP_FASTEST, minute / STEP_SLOWEST) if pace == STEP_PACE else (0, 1e9)
        limit = MUST_END_WITHIN.get(name)
        if limit:
            high = min(high, INSTRUCTION_MAX * limit)
        fit(args.espeak, text, wav, min(minute / pace, high), low, high, name)

    x, rate = loudness.read_wav(wav)
    loudness.encode(x, rate, loudness.VOICE, os.path.join(args.out_dir, name), args.lame, wav[:-4] + ".level",
                    loudness.SPEECH_MP3)


if __name__ == "__main__":
    main()

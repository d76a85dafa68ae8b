#!/usr/bin/env python3
"""Speaks one narration clip and encodes it to MP3 with lame.

    narrate.py NAME OUT_DIR WAV_DIR TEXTS_TSV [--festival PATH | --espeak PATH] [--lame PATH]

The voice is Festival's HTS voice cmu_us_slt_arctic_hts, made from the
recordings of a real speaker, through its text2wave (--festival), a little
higher than its own pitch; or, where Festival is missing, espeak-ng's en-us+f3
(--espeak). NAME is the clip's file name; it also says what the clip speaks:
the experiment prefix ("Exp_1_", "exp2 ", ...) and the ending are dropped and
the rest is read aloud. "Instruction%d.mp3" and "ConclusionSound%d.mp3" speak
the English panel texts instead, at a speed chosen so the clip fits the time
the panel stays on screen. Step clips are read at about 130 words a minute,
the pace a five-year-old follows. Every clip is brought to the voice's
loudness.
"""
import argparse
import os
import re
import subprocess
import sys
import wave

import loudness

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
import texttable  # noqa: E402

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
    # the flame is a grown-up's job
    "exp10_with the help of a gas lighter ignite the pasta .mp3": "now ask a grown-up to light the pasta",
    # what the names say, put the way a child is spoken to; the tools are
    # called what the equipment screen calls them
    "Exp_1_add few drops of yellow food color .mp3": "add a few drops of yellow food coloring",
    "exp2 take some food color .mp3": "take some food coloring",
    "Exp_5_take a piece of magnet .mp3": "take a magnet",
    "Exp_5_you'll observe that the needle turns in to north direction .mp3":
        "you'll observe that the needle turns to the north",
    "exp_6_apply some glue on a kite .mp3": "put some glue on the kite",
    "exp_6_cling the magnet to the iron rod .mp3": "stick the magnet to the iron rod",
    "exp_6_take a clip attached with the thread .mp3": "take a clip tied to the thread",
    "exp_6_take it near to the magnt .mp3": "take it near the magnet",
    "with the help of the cutter cut it into shape of a kite.mp3": "with the cutter, cut it into the shape of a kite",
    "Exp_7_take a drilling machine .mp3": "take a drill",
    "Exp_7_with the help of a drilling machine make a hole in thew lower end of the bottle .mp3":
        "with the drill, make a hole near the bottom of the bottle",
    "Exp_7_take a lid of the bottle .mp3": "take the lid of the bottle",
    "take some clay lump .mp3": "take a clay lump",
    "now put some clay lump in the water .mp3": "now put the clay lump in the water",
    "with the help of tongs bring the clay lumps out .mp3": "with the tongs, bring the clay lump out",
    "exp_9_now pour water in the bottle from the mesh .mp3": "now pour water into the bottle through the mesh",
    "exp_9_you'll observe that the water does not come out from the mesh.mp3":
        "you'll observe that the water does not come out of the mesh",
    "exp10_take a pasta .mp3": "take some pasta",
    "exp11_take a scissor .mp3": "take the scissors",
    "now cut the 4 corners with the help of a scissor .mp3": "now cut the 4 corners with the scissors",
    "now take a wooden candy stick .mp3": "now take a wooden stick",
    "now bring the paper fan nea the table fan .mp3": "now bring the paper wheel near the table fan",
}

# Misspellings in clip names: the file keeps its name, the child hears the word.
SPOKEN_WORDS = {
    "thew": "the", "botle": "bottle", "magnt": "magnet", "nea": "near",
    "plave": "place", "severel": "several", "hibride": "hybrid", "tak": "take",
    "niddle": "needle", "sometime": "some time",
    # words split in two, or run together
    "in to": "into", "up side": "upside", "card board": "cardboard", "up right": "upright",
    "screw driver": "screwdriver",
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
    """English panel texts by key (the en column of texts.tsv)."""
    return texttable.english(path)


def wav_seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / float(w.getframerate())


class Espeak:
    """espeak-ng: speed in its own units (not words a minute), pauses
    between words in 10 ms steps."""
    name = "espeak-ng en-us+f3"
    base, slowest, fastest = 140, 80, 190   # its own limits are 80..450
    pauses = True

    def __init__(self, program):
        self.program = program

    def speak(self, text, speed, wav, gap=0):
        subprocess.run([self.program, "-v", "en-us+f3", "-s", str(int(round(speed))), "-g", str(int(gap)),
                        "-w", wav, text], check=True, stdout=subprocess.DEVNULL)
        return wav_seconds(wav)


class Festival:
    """Festival's HTS voice: speed as the engine's rate (1 is its own,
    quick, pace). The pitch is lifted by reading the clip a semitone fast,
    which also shortens it; the fitting measures the result."""
    name = "Festival cmu_us_slt_arctic_hts"
    base, slowest, fastest = 0.7, 0.45, 1.2
    pauses = False
    LIFT = 2 ** (1 / 12.0)

    def __init__(self, program):
        self.program = program

    def speak(self, text, speed, wav, gap=0):
        with open(wav + ".txt", "w", encoding="utf-8") as f:
            f.write(text + "\n")
        if os.path.exists(wav):
            os.remove(wav)
        subprocess.run([self.program, "-eval", "(voice_cmu_us_slt_arctic_hts)",
                        "-eval", "(set! hts_engine_params (append hts_engine_params '((\"-r\" %.3f))))" % speed,
                        wav + ".txt", "-o", wav], check=True, stdout=subprocess.DEVNULL)
        os.remove(wav + ".txt")
        # a missing voice is no exit code, only no sound
        if not os.path.exists(wav):
            sys.exit("%s made no sound of %r: is festvox-us-slt-hts installed?" % (self.program, text))
        x, rate = loudness.read_wav(wav)
        loudness.write_wav(wav, lifted(x, self.LIFT), rate)
        return wav_seconds(wav)


def lifted(x, factor):
    """X read FACTOR times as fast, at the same rate: pitch and pace up
    together. Linear interpolation: a semitone's step lies far under the
    voice's highest tones."""
    out = []
    n = len(x)
    t = 0.0
    while t < n - 1:
        i = int(t)
        f = t - i
        out.append(x[i] * (1 - f) + x[i + 1] * f)
        t += factor
    return out


def fit(voice, text, wav, aim, low, high, what):
    """Speaks TEXT so that it lasts about AIM seconds, between LOW and HIGH.

    Speech time is close to inversely proportional to the speed, so each pass
    rescales the speed by measured / wanted; three passes land within a few
    per cent. Where the slowest speed is still too quick (long sentences:
    espeak-ng's speed is not words a minute), pauses between words make up
    the rest."""
    speed, gap = voice.base, 0
    seconds = voice.speak(text, speed, wav)
    for _ in range(4):
        if abs(seconds - aim) <= 0.03 * aim:
            break
        speed = min(voice.fastest, max(voice.slowest, speed * seconds / aim))
        seconds = voice.speak(text, speed, wav)
    gaps = max(1, len(text.split()) - 1)
    for _ in range(3):
        if not voice.pauses or seconds >= 0.97 * aim or speed > voice.slowest:
            break
        gap += max(1, int(round((aim - seconds) / gaps / 0.01)))
        seconds = voice.speak(text, speed, wav, gap)
    if not low <= seconds <= high:
        sys.exit("%s: %.2f s at speed %g with %s, wanted %.2f..%.2f s: change the text length in "
                 "assets/data/texts.tsv" % (what, seconds, speed, voice.name, low, high))
    return seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("name")
    ap.add_argument("out_dir")
    ap.add_argument("wav_dir")
    ap.add_argument("texts")
    ap.add_argument("--festival", help="Festival's text2wave")
    ap.add_argument("--espeak", default="espeak-ng")
    ap.add_argument("--lame", default="lame")
    args = ap.parse_args()

    name = args.name
    voice = Festival(args.festival) if args.festival else Espeak(args.espeak)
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
            fit(voice, texts[key], wav, min(minute / STEP_PACE, INSTRUCTION_AIM * t),
                minute / TEXT_FASTEST, INSTRUCTION_MAX * t, name)
        else:
            t = CONCLUSION_TIME[number]
            fit(voice, texts[key], wav, min(minute / STEP_PACE, CONCLUSION_AIM * t),
                minute / TEXT_FASTEST, CONCLUSION_MAX * t, name)
    else:
        text = words_of(name)
        minute = 60.0 * len(text.split())
        pace = STEP_PACE_OF.get(name, STEP_PACE)
        low, high = (minute / STEP_FASTEST, minute / STEP_SLOWEST) if pace == STEP_PACE else (0, 1e9)
        limit = MUST_END_WITHIN.get(name)
        if limit:
            high = min(high, INSTRUCTION_MAX * limit)
        fit(voice, text, wav, min(minute / pace, high), low, high, name)

    x, rate = loudness.read_wav(wav)
    x = loudness.evened(x, rate)
    loudness.encode(x, rate, loudness.VOICE, os.path.join(args.out_dir, name), args.lame, wav[:-4] + ".level",
                    loudness.SPEECH_MP3)


if __name__ == "__main__":
    main()

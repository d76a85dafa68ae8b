#!/usr/bin/env python3
"""web/pack.py on a small game of its own: where each file goes, each
content stored once, and what the page reads back from a package."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import pack  # noqa: E402

SOURCES = {
    "shell/MainScreen.cpp": 'Sprite::create("menu.png"); play("shared by all.mp3"); font("Arial.ttf");',
    "shell/SplashScreen.cpp": 'Sprite::create("Splash_ipad_landscape@Normal.png");',
    "shell/EquipmentScreen.cpp": 'snprintf(f, n, "Phase%d_Equip_%d.png", phase, i);',
    "shell/ConclusionScreen.cpp": 'format("Instruction%d.mp3", RunningPhase);',
    "kit/Playarea.cpp": 'Sprite::create("tray.png");',
    "experiments/Experiment1.cpp": 'Sprite::create("bowl.png"); Sprite::create("shared by all.mp3"); '
                                   'Sprite::create("two levels.png"); ParticleSystem::create("burst.plist");',
    "experiments/Experiment3.cpp": 'Sprite::create("two levels.png"); Sprite::create("also a bowl.png");',
    "experiments/LevelTable.h": '// the pictures "Phase%d_Equip_%d.png"',
}
ASSETS = {
    "menu.png": b"menu", "shared by all.mp3": b"shared", "fonts/Arial.ttf": b"font",
    "Splash_ipad_landscape@Normal.png": b"splash", "MultiLanguage.plist": b"texts",
    "Phase1_Equip_1.png": b"equip 1-1", "Phase3_Equip_2.png": b"equip 3-2",
    "Instruction3.mp3": b"speech 3", "tray.png": b"tray", "bowl.png": b"bowl",
    "also a bowl.png": b"bowl",  # the same contents as bowl.png, under Experiment 3
    "two levels.png": b"both", "burst.plist": b"<key>textureFileName</key><string>spark.png</string>",
    "spark.png": b"spark", "Exp_5_Bowl_7.png": b"frame", "nobody.png": b"?",
}


class Packing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        root = cls.dir.name
        for rel, text in SOURCES.items():
            os.makedirs(os.path.join(root, "src", os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, "src", rel), "w") as f:
                f.write(text)
        for rel, data in ASSETS.items():
            os.makedirs(os.path.join(root, "assets", os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, "assets", rel), "wb") as f:
                f.write(data)
        sources = sorted(os.path.join(root, "src", rel) for rel in SOURCES)
        os.makedirs(os.path.join(root, "page"))
        cls.index = pack.build(os.path.join(root, "assets"), sources, os.path.join(root, "page"),
                               "Splash_ipad_landscape@Normal.png")
        cls.page = os.path.join(root, "page")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def where(self):
        out = {}
        for name, p in self.index["packages"].items():
            for f in p["files"]:
                for n in [f[0]] + f[3:]:
                    out[n] = name
        return out

    def test_each_file_goes_where_the_code_names_it(self):
        where = self.where()
        cases = {
            "menu.png": "shell", "shared by all.mp3": "shell", "MultiLanguage.plist": "shell",
            "Splash_ipad_landscape@Normal.png": "splash", "fonts/Arial.ttf": "fonts",
            "Phase1_Equip_1.png": "Experiment1", "Phase3_Equip_2.png": "Experiment3",
            "Instruction3.mp3": "Experiment3", "bowl.png": "kit",  # its bytes are Experiment 3's too
            "tray.png": "kit", "two levels.png": "kit", "spark.png": "Experiment1",
            "Exp_5_Bowl_7.png": "Experiment5", "nobody.png": "kit",
        }
        for name, package in cases.items():
            self.assertEqual(where.get(name), package, name)
        self.assertEqual(self.index["packages"]["Experiment3"]["needs"], ["kit", "Experiment3"])

    def test_each_content_is_stored_once_and_reads_back(self):
        # bowl.png (Experiment 1) and also a bowl.png (Experiment 3) share
        # their bytes: stored once, in kit, the package both levels need.
        stored = 0
        for name, p in self.index["packages"].items():
            with open(os.path.join(self.page, p["url"]), "rb") as f:
                blob = f.read()
            self.assertEqual(len(blob), p["bytes"], name)
            for f in p["files"]:
                for n in [f[0]] + f[3:]:
                    self.assertEqual(blob[f[1]:f[1] + f[2]], ASSETS[n], n)
                stored += 1
        self.assertEqual(stored, len(set(ASSETS.values())))
        self.assertEqual(self.where()["also a bowl.png"], self.where()["bowl.png"])

    def test_the_index_is_json_the_page_reads(self):
        text = json.dumps(self.index)
        self.assertEqual(json.loads(text)["packages"]["splash"]["files"][0][0], "Splash_ipad_landscape@Normal.png")


if __name__ == "__main__":
    unittest.main()

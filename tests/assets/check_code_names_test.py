#!/usr/bin/python3
"""Feeds check_code_names.py small made-up game sources and checks what it reports against the real
pack: names on the right screen pass; a frame that only another screen loads, an unknown frame, a
missing sound, a missing text key and an out-of-range numbered frame are each reported."""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run(source_dir, pack, files, ranges=None):
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "commonClasses"))
        os.makedirs(os.path.join(tmp, "assets-src"))
        with open(os.path.join(source_dir, "assets-src", "frame_formats.json"), encoding="utf-8") as f:
            formats = json.load(f)
        formats["formats"].update(ranges or {})
        with open(os.path.join(tmp, "assets-src", "frame_formats.json"), "w", encoding="utf-8") as f:
            json.dump(formats, f)
        for name, text in files.items():
            with open(os.path.join(tmp, "commonClasses", name), "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, os.path.join(HERE, "check_code_names.py"), "--source-dir", tmp,
                            "--pack", pack], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    source_dir, pack = sys.argv[1], sys.argv[2]
    failures = []
    checks = [0]

    def expect(cond, what, out):
        checks[0] += 1
        if not cond:
            failures.append(what + "\n--- checker output ---\n" + out)

    good = {
        "InGame.cpp": 'sprite("blocks_%s_shake%d.png"); f("bubble_idle%d.png"); g("bar_up.png");\n'
                      '// "commented_out.png" is ignored\n'
                      'key(getStringByKey("INGAME_LEVEL")); snd("tile_down.wav");\n',
        "MainMenu.cpp": 'a("diamond.png"); b("Mermaid_animation%d.png"); c("TP/sunshine/sunshine/sunshine_%d.png");\n',
        "StartGame.cpp": 'a("head_you_%d_small.png"); b("btn_go_press.png");\n',
    }
    code, out = run(source_dir, pack, good)
    expect(code == 0, "names on their own screens should pass", out)
    expect("0 missing" in out, "no name should be missing", out)

    bad = {
        "InGame.cpp": 'a("diamond.png"); b("nosuch_frame.png"); c(getStringByKey("NO_SUCH_KEY"));\n'
                      'd("no_such_sound.wav"); e("head_%d.png");\n',
    }
    code, out = run(source_dir, pack, bad)
    expect(code == 1, "missing names must fail the check", out)
    expect('InGame.cpp: frame "diamond.png" is missing from the atlases of screen \'game\'' in out,
           "a main-menu frame used by the game screen is reported with its screen", out)
    expect('frame "nosuch_frame.png"' in out, "an unknown frame is reported", out)
    expect('"NO_SUCH_KEY"' in out, "a missing text key is reported", out)
    expect('sound "no_such_sound.wav"' in out, "a missing sound is reported", out)
    expect('frame "head_1.png"' in out, "a versus portrait asked for by the game screen is reported", out)

    ranged = {"InGame.cpp": 'a("tishi%d.png");\n'}
    code, out = run(source_dir, pack, ranged)
    expect(code == 0, "a numbered frame inside its range passes", out)
    code, out = run(source_dir, pack, ranged, {"tishi%d.png": {"values": [[1, 5]]}})
    expect(code == 1 and 'frame "tishi5.png"' in out and 'frame "tishi4.png"' not in out,
           "a numbered frame past the end of its atlas's sequence is reported, alone", out)

    for f in failures:
        print("FAIL: " + f)
    print("checker self-test: %d checks, %d wrong" % (checks[0], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

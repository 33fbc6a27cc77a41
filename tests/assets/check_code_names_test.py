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
        return p.returncode, p.stdout + p.stderr


def main():
    source_dir, pack = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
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

    # A screen that loads an atlas the pack lacks is reported even when no code names a frame of it.
    with tempfile.TemporaryDirectory() as tmp_pack:
        for entry in os.listdir(pack):
            if entry != "manifest.json":
                os.symlink(os.path.join(pack, entry), os.path.join(tmp_pack, entry))
        with open(os.path.join(pack, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        manifest["screens"]["loading"]["atlases"].append("TP/nowhere/gone.plist")
        with open(os.path.join(tmp_pack, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(manifest, f)
        code, out = run(source_dir, tmp_pack, {"LocalLists.cpp": 'a("loading%d.png");\n'})
        expect(code == 1 and "screen 'loading' loads atlases the pack lacks: TP/nowhere/gone-hd.plist, "
               "TP/nowhere/gone.plist" in out, "a screen's missing atlas is reported", out)

    for f in failures:
        print("FAIL: " + f)
    print("checker self-test: %d checks, %d wrong" % (checks[0], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

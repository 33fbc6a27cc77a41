"""Sound effects and tunes, synthesised deterministically: effects into 16-bit WAV, tunes into Ogg Vorbis.

Effects are short shaped tones, chirps and noise bursts described in assets-src/sounds/sounds.json.
They stay WAV: an effect answers a touch, and a WAV loads and starts with no decoding. Tunes stream
while they play, so they are encoded (Debian's oggenc, vorbis-tools), a tenth of the size.
Tunes are written into a circular buffer whose length is a whole number of bars: a note that rings
past the end wraps round to the start, so the loop point is seamless (no gap, no click). Vorbis
keeps the exact sample count, so the encoded loop is as long as the buffer.
"""
import json
import math
import os
import shutil
import struct
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
TUNE_RATE = 32000


def jobs(src):
    with open(os.path.join(src, "sounds", "sounds.json"), encoding="utf-8") as f:
        recipe = json.load(f)
    out = []
    for name, fx in recipe["effects"].items():
        out.append({"id": "sound:" + name, "type": "sound", "kind": "effect", "name": name, "recipe": fx, "weight": 1})
    for name, tune in recipe["tunes"].items():
        out.append({"id": "tune:" + name, "type": "sound", "kind": "tune", "name": name, "recipe": tune, "weight": 5})
    return out


def _write_wav(path, samples, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = np.clip(np.rint(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def _write_ogg(path, samples, rate):
    """Ogg Vorbis through oggenc; a fixed stream serial keeps the file the same on every run."""
    if shutil.which("oggenc") is None:
        raise RuntimeError("oggenc not found: install vorbis-tools (scripts/deps play)")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tune.wav")
        _write_wav(wav, samples, rate)
        subprocess.run(["oggenc", "--quiet", "--quality", "5", "--serial", "1", "--output", path, wav], check=True)


def _env(n, attack, release, rate):
    e = np.ones(n)
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    e[:a] = np.linspace(0, 1, a)
    e[-r:] *= np.exp(-np.linspace(0, 6, r))
    e[-1] = 0
    return e


def _tone(freq0, freq1, dur, shape, rate, rnd):
    n = int(dur * rate)
    t = np.arange(n) / rate
    f = freq0 * (freq1 / freq0) ** (t / max(dur, 1e-6)) if freq1 else np.full(n, freq0)
    phase = 2 * np.pi * np.cumsum(f) / rate
    if shape == "sine":
        s = np.sin(phase)
    elif shape == "triangle":
        s = 2 / np.pi * np.arcsin(np.sin(phase))
    elif shape == "square":
        s = np.tanh(4 * np.sin(phase)) * 0.7
    elif shape == "bell":
        s = np.sin(phase) + 0.4 * np.sin(2.76 * phase) * np.exp(-t * 8) + 0.2 * np.sin(5.4 * phase) * np.exp(-t * 14)
    elif shape == "noise":
        s = rnd.uniform(-1, 1, n)
        # a one-pole low-pass whose cut-off follows the frequency track
        a = np.exp(-2 * np.pi * f / rate)
        out = np.empty(n)
        y = 0.0
        for i in range(n):
            y = a[i] * y + (1 - a[i]) * s[i]
            out[i] = y
        s = out / (np.max(np.abs(out)) + 1e-9)
    elif shape == "bubble":
        s = np.sin(phase) * np.exp(-t * 18)
    else:
        raise ValueError(shape)
    return s


def effect(recipe):
    rnd = np.random.RandomState(abs(hash_name(json.dumps(recipe, sort_keys=True))) % (2 ** 31))
    total = max(p.get("at", 0) + p["dur"] for p in recipe["parts"]) + 0.02
    out = np.zeros(int(total * RATE) + 1)
    for p in recipe["parts"]:
        s = _tone(p["f"], p.get("to"), p["dur"], p.get("shape", "sine"), RATE, rnd)
        s *= _env(len(s), p.get("attack", 0.004), p.get("release", p["dur"] * 0.6), RATE) * p.get("gain", 0.6)
        i = int(p.get("at", 0) * RATE)
        out[i:i + len(s)] += s
    peak = np.max(np.abs(out)) or 1
    return out / peak * recipe.get("level", 0.8)


def hash_name(text):
    h = 2166136261
    for ch in text.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4', 'F#3', 'Bb5' -> MIDI number."""
    base = NOTE[name[0]]
    i = 1
    if name[i] == "#":
        base += 1
        i += 1
    elif name[i] == "b":
        base -= 1
        i += 1
    return 12 * (int(name[i:]) + 1) + base


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def _voice(f, dur, kind, rate):
    n = int(dur * rate)
    t = np.arange(n) / rate
    ph = 2 * np.pi * f * t
    if kind == "bass":
        s = np.sin(ph) + 0.3 * np.sin(2 * ph)
        e = np.exp(-t * 3.0)
    elif kind == "pluck":
        s = np.sin(ph) + 0.5 * np.sin(2 * ph) * np.exp(-t * 6) + 0.25 * np.sin(3 * ph) * np.exp(-t * 9)
        e = np.exp(-t * 5.0)
    elif kind == "pad":
        s = np.sin(ph) + 0.5 * np.sin(ph * 1.003) + 0.3 * np.sin(2 * ph * 0.998)
        e = np.minimum(1, t / 0.15) * np.exp(-t * 0.8)
    elif kind == "marimba":
        s = np.sin(ph) + 0.3 * np.sin(4 * ph) * np.exp(-t * 20)
        e = np.exp(-t * 7.0)
    else:  # lead
        s = np.sin(ph + 0.6 * np.sin(ph * 2) * np.exp(-t * 3))
        e = np.minimum(1, t / 0.02) * np.exp(-t * 2.2)
    r = min(n, int(0.01 * rate))
    e[-r:] *= np.linspace(1, 0, r)  # notes end at zero, mixed into a continuous loop
    return s * e


def tune(recipe):
    """A looping tune from a chord progression, a scale and a seed."""
    rate = TUNE_RATE
    bpm = recipe["bpm"]
    beat = 60.0 / bpm
    chords = recipe["chords"]
    bars = len(chords) * recipe.get("repeat", 2)
    length = int(round(bars * 4 * beat * rate))
    buf = np.zeros(length)
    rnd = np.random.RandomState(recipe["seed"])
    scale = [midi(n) for n in recipe["scale"]]

    def add(start_beats, dur_beats, m, kind, gain):
        s = _voice(freq(m), dur_beats * beat + (0.6 if kind in ("pluck", "marimba", "pad") else 0.2), kind, rate) * gain
        i = int(round(start_beats * beat * rate)) % length
        end = i + len(s)
        if end <= length:
            buf[i:end] += s
        else:  # wrap the tail round to the start of the loop
            k = length - i
            buf[i:] += s[:k]
            rest = s[k:]
            while len(rest):
                take = min(len(rest), length)
                buf[:take] += rest[:take]
                rest = rest[take:]

    for bar in range(bars):
        root, quality = chords[bar % len(chords)]
        r = midi(root)
        third = 3 if quality == "m" else 4
        triad = [r, r + third, r + 7]
        b0 = bar * 4
        add(b0, 2, r - 12, "bass", 0.32)
        add(b0 + 2, 2, r - 12 + 7, "bass", 0.26)
        add(b0, 4, triad[0], "pad", 0.07)
        add(b0, 4, triad[1], "pad", 0.06)
        add(b0, 4, triad[2], "pad", 0.06)
        pattern = recipe.get("arp", [0, 1, 2, 1, 0, 2, 1, 2])
        for k, idx in enumerate(pattern):
            add(b0 + k * 0.5, 0.5, triad[idx] + 12, recipe.get("arp_voice", "pluck"), 0.12)
        # melody: steps on the scale near a chord tone
        pos = 0.0
        while pos < 4:
            d = [0.5, 1.0, 0.5, 1.5][rnd.randint(0, 4)]
            if rnd.rand() < 0.8:
                target = triad[rnd.randint(0, 3)] + 12
                m = min(scale, key=lambda s_: abs(s_ - target) + rnd.rand() * 3)
                add(b0 + pos, d, m, recipe.get("lead_voice", "lead"), 0.16)
            pos += d
    # gentle percussion: a soft shaker on the off-beats
    shaker = rnd.uniform(-1, 1, int(0.05 * rate)) * np.exp(-np.linspace(0, 9, int(0.05 * rate)))
    for b in range(bars * 4 * 2):
        if b % 2 == 1:
            i = int(round(b * 0.5 * beat * rate)) % length
            seg = shaker[: max(0, min(len(shaker), length - i))] * 0.05
            buf[i:i + len(seg)] += seg
    peak = np.max(np.abs(buf)) or 1
    return buf / peak * 0.7, rate


def run(job):
    out = job["out"]
    name = job["name"]
    if job["kind"] == "effect":
        rel = "sounds/SoundEffect/" + name
        _write_wav(os.path.join(out, rel), effect(job["recipe"]), RATE)
    else:
        rel = name
        samples, rate = tune(job["recipe"])
        _write_ogg(os.path.join(out, rel), samples, rate)
    return {"kind": "sound", "files": [rel], "sounds": {rel: job["recipe"].get("role", "")}}

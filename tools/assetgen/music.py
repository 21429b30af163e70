#!/usr/bin/python3
"""Writes assets/Tolvane.mp3, the demo's music, from nothing but numpy and lame.

Run with Debian's interpreter (it sees python3-numpy):  /usr/bin/python3 tools/assetgen/music.py

The piece runs at 150 beats per minute, so a beat is exactly 400 ms and falls on the grid
that the demo's white flashes follow from t = 0. Its sections follow the scene windows:

  0.0 - 13.2 s   calm opening over the intro cards: pads, a soft arpeggio, a riser and a fill
 13.2 - 26.0 s   the beat comes in (cone tunnel): kick, hats, rolling bass
 26.0 - 26.4 s   break with eight glitch blips under the icon flicker
 26.4 - 39.2 s   letter row: claps, chord stabs, arpeggio
 39.2 - 39.6 s   break and blips
 39.6 - 65.2 s   letter tour: everything, with the lead theme
 65.2 - 66.0 s   break and blips
 66.0 - 78.8 s   greetings: new chords, lead variation, ride
 79.2 - 100.0 s  credits: half-time drums, warm pads, echoing lead, dipping from 98 s
100.0 - 111.0 s  closing: pads and bells fading out; silence to 114 s

Everything is deterministic: the noise comes from fixed seeds, so the same source gives the
same WAV (and lame the same MP3).
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

SR = 44100
BEAT = 0.4                    # seconds per beat at 150 BPM
LENGTH = 114.0                # seconds of audio (the programme is 111 s)
N = int(SR * LENGTH)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_MP3 = os.path.join(ROOT, "assets", "Tolvane.mp3")

rng = np.random.default_rng(0x7011A4E)


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def t_of(beat):
    return beat * BEAT


def idx(sec):
    return int(round(sec * SR))


# ---------------------------------------------------------------------------------------
# Building blocks

_tables = {}


def wavetable(kind, f0, bright=1.0):
    """One band-limited cycle (4096 samples) of a waveform for fundamental f0."""
    nh = max(1, int(min(18000.0 / f0, 200)))
    key = (kind, nh, round(bright, 3))
    if key in _tables:
        return _tables[key]
    k = np.arange(1, nh + 1, dtype=np.float64)
    if kind == "saw":
        amp = 1.0 / k
    elif kind == "square":
        amp = np.where(k % 2 == 1, 1.0 / k, 0.0)
    elif kind == "tri":
        amp = np.where(k % 2 == 1, 1.0 / (k * k), 0.0)
    elif kind == "organ":
        amp = np.zeros_like(k)
        for h, a in ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.2), (6, 0.1), (8, 0.06)):
            if h <= nh:
                amp[h - 1] = a
    else:
        raise ValueError(kind)
    # Soft low-pass: brightness is the cutoff in harmonics of a gentle roll-off.
    cutoff = max(1.0, bright * nh)
    amp = amp / (1.0 + (k / cutoff) ** 3)
    spectrum = np.zeros(2049, dtype=np.complex128)
    spectrum[1:nh + 1] = -1j * amp
    table = np.fft.irfft(spectrum, 4096) * 2048
    table /= np.max(np.abs(table)) + 1e-12
    _tables[key] = table
    return table


def osc(kind, freq, n, bright=1.0, phase0=0.0, vibrato=0.0, vib_rate=5.5, vib_delay=0.0):
    """Wavetable oscillator of n samples; freq may be a scalar."""
    t = np.arange(n) / SR
    f = np.full(n, float(freq))
    if vibrato:
        ramp = np.clip((t - vib_delay) / 0.3, 0.0, 1.0)
        f = f * (1.0 + vibrato * ramp * np.sin(2 * np.pi * vib_rate * t))
    phase = (phase0 + np.cumsum(f) / SR) % 1.0
    table = wavetable(kind, float(freq), bright)
    pos = phase * 4096.0
    i0 = pos.astype(np.int64) % 4096
    frac = pos - np.floor(pos)
    return table[i0] * (1 - frac) + table[(i0 + 1) % 4096] * frac


def adsr(n, a, d, s, r, hold=None):
    """Envelope of n samples: attack a, decay d to level s, release r over the last r seconds."""
    t = np.arange(n) / SR
    env = np.ones(n)
    if a > 0:
        env = np.minimum(env, t / a)
    dec = s + (1 - s) * np.exp(-np.maximum(t - a, 0) / max(d, 1e-4))
    env = np.where(t < a, env, dec)
    if r > 0:
        tail = (n / SR - t) / r
        env *= np.clip(tail, 0.0, 1.0)
    return env


def fft_filter(x, lo=None, hi=None, order=2):
    """Zero-phase band filter by spectrum shaping (Butterworth-like magnitudes)."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    g = np.ones_like(f)
    if hi is not None:
        g /= np.sqrt(1.0 + (f / hi) ** (2 * order))
    if lo is not None:
        g *= 1.0 / np.sqrt(1.0 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    return np.fft.irfft(spectrum * g, n)


def add(buf, start_sec, sig, gain=1.0, pan=0.0):
    """Mixes a mono signal into the stereo buffer at start_sec with equal-power panning."""
    s = idx(start_sec)
    if s >= N:
        return
    e = min(N, s + len(sig))
    sig = sig[:e - s] * gain
    left = np.cos((pan + 1) * np.pi / 4)
    right = np.sin((pan + 1) * np.pi / 4)
    buf[0, s:e] += sig * left * np.sqrt(2)
    buf[1, s:e] += sig * right * np.sqrt(2)


# ---------------------------------------------------------------------------------------
# Drum one-shots, made once

def make_kick():
    n = idx(0.45)
    t = np.arange(n) / SR
    f = 46 + 110 * np.exp(-t / 0.035)
    ph = 2 * np.pi * np.cumsum(f) / SR
    body = np.sin(ph) * np.exp(-t / 0.22)
    click = fft_filter(rng.standard_normal(n), lo=1500, hi=7000) * np.exp(-t / 0.004) * 0.35
    k = np.tanh(1.6 * (body + click))
    return k / np.max(np.abs(k))


def make_snare():
    n = idx(0.3)
    t = np.arange(n) / SR
    tone = np.sin(2 * np.pi * 185 * t) * np.exp(-t / 0.05) + 0.5 * np.sin(2 * np.pi * 330 * t) * np.exp(-t / 0.03)
    noise = fft_filter(rng.standard_normal(n), lo=900, hi=9000) * np.exp(-t / 0.09)
    s = 0.55 * tone + 0.8 * noise / np.max(np.abs(noise))
    return s / np.max(np.abs(s))


def make_clap():
    n = idx(0.35)
    t = np.arange(n) / SR
    noise = fft_filter(rng.standard_normal(n), lo=1000, hi=5000)
    env = np.zeros(n)
    for d in (0.0, 0.011, 0.022):
        env += np.where(t >= d, np.exp(-(t - d) / 0.008), 0)
    env += np.where(t >= 0.03, np.exp(-(t - 0.03) / 0.12), 0) * 0.7
    c = noise * env
    return c / np.max(np.abs(c))


def make_hat(decay):
    n = idx(decay * 6)
    t = np.arange(n) / SR
    metal = sum(np.sign(np.sin(2 * np.pi * f * t)) for f in (3140, 4410, 5230, 6380, 7460, 8210))
    noise = rng.standard_normal(n)
    h = fft_filter(0.6 * metal / 6 + noise, lo=7000, hi=16000) * np.exp(-t / decay)
    return h / np.max(np.abs(h))


def make_crash():
    n = idx(2.2)
    t = np.arange(n) / SR
    h = fft_filter(rng.standard_normal(n), lo=4000, hi=15000) * np.exp(-t / 0.6)
    return h / np.max(np.abs(h))


def make_ride():
    n = idx(0.8)
    t = np.arange(n) / SR
    ping = sum(np.sin(2 * np.pi * f * t) for f in (2890, 4120, 5530)) / 3 * np.exp(-t / 0.25)
    wash = fft_filter(rng.standard_normal(n), lo=6000, hi=14000) * np.exp(-t / 0.3)
    r = 0.5 * ping + 0.5 * wash / np.max(np.abs(wash))
    return r / np.max(np.abs(r))


KICK, SNARE, CLAP = make_kick(), make_snare(), make_clap()
HAT_C, HAT_O = make_hat(0.025), make_hat(0.11)
CRASH, RIDE = make_crash(), make_ride()


# ---------------------------------------------------------------------------------------
# Harmony. Chords as MIDI notes (A minor). Each section has its progression, one chord per bar.

AM = [57, 60, 64, 67, 71]        # Am9 without the ninth in the bass: A C E G B
FM = [53, 57, 60, 64]            # Fmaj7
CM = [48, 55, 59, 64]            # Cmaj7 (voiced C G B E)
GM = [55, 59, 62, 64]            # G6
DM = [50, 57, 60, 65]            # Dm7
EM = [52, 55, 59, 62]            # Em7

PROG_MAIN = [AM, FM, CM, GM]
PROG_GREET = [FM, GM, EM, AM]
PROG_CREDIT = [FM, EM, DM, CM]

# Section map in beats: (first beat, end beat, name)
SECTIONS = [
    (0, 33, "intro"),
    (33, 65, "beat"),
    (65, 66, "break"),
    (66, 98, "row"),
    (98, 99, "break"),
    (99, 163, "tour"),
    (163, 165, "break"),
    (165, 197, "greet"),
    (197, 198, "fill"),
    (198, 250, "credits"),
    (250, 285, "closing"),
]


def section_at(beat):
    for a, b, name in SECTIONS:
        if a <= beat < b:
            return name, a
    return "end", 285


def chord_for(beat):
    name, start = section_at(beat)
    bar = int((beat - start) // 4)
    if name == "greet":
        return PROG_GREET[bar % 4]
    if name == "credits":
        return PROG_CREDIT[bar % 4]
    if name == "intro":
        return [AM, FM, CM, GM, AM][int(beat // 8) % 5]
    if name == "closing":
        return [AM, FM, AM][min(2, int((beat - start) // 12))]
    return PROG_MAIN[bar % 4]


# ---------------------------------------------------------------------------------------
# The parts

def pad_chord(buf, start, dur, chord, gain, bright=0.25, attack=0.8, release=1.2):
    n = idx(dur + release)
    env = adsr(n, attack, 1.0, 0.85, release)
    for j, m in enumerate(chord):
        f = midi_hz(m)
        voice = np.zeros(n)
        for det in (-0.09, 0.0, 0.08):
            voice += osc("saw", f * 2 ** (det / 12), n, bright=bright, phase0=rng.random())
        pan = (j / max(1, len(chord) - 1) - 0.5) * 0.8
        add(buf, start, voice * env / 3, gain / len(chord), pan)


def pluck(buf, start, m, gain, pan=0.0, decay=0.18, bright=0.5, kind="saw"):
    n = idx(decay * 5)
    env = adsr(n, 0.003, decay, 0.0, 0.02)
    add(buf, start, osc(kind, midi_hz(m), n, bright=bright) * env, gain, pan)


def bass_note(buf, start, dur, m, gain):
    n = idx(dur)
    f = midi_hz(m)
    t = np.arange(n) / SR
    bright_env = np.exp(-t / 0.06)
    dark = osc("saw", f, n, bright=0.08)
    brightw = osc("saw", f, n, bright=0.35)
    sub = np.sin(2 * np.pi * f * t)
    sig = (dark * (1 - bright_env) + brightw * bright_env) * 0.7 + 0.6 * sub
    env = adsr(n, 0.004, 0.15, 0.7, 0.03)
    add(buf, start, np.tanh(1.3 * sig) * env, gain)


def lead_note(buf, start, dur, m, gain, pan=0.0, kind="square", bright=0.35):
    n = idx(dur + 0.25)
    env = adsr(n, 0.01, 0.3, 0.6, 0.25)
    sig = 0.6 * osc(kind, midi_hz(m), n, bright=bright, vibrato=0.006, vib_delay=0.15)
    sig += 0.4 * osc("saw", midi_hz(m) * 1.003, n, bright=bright)
    add(buf, start, sig * env, gain, pan)


def bell(buf, start, m, gain, pan=0.0):
    n = idx(2.5)
    t = np.arange(n) / SR
    f = midi_hz(m)
    sig = (np.sin(2 * np.pi * f * t) * np.exp(-t / 1.2)
           + 0.35 * np.sin(2 * np.pi * f * 2.76 * t) * np.exp(-t / 0.4)
           + 0.2 * np.sin(2 * np.pi * f * 5.4 * t) * np.exp(-t / 0.15))
    add(buf, start, sig * adsr(n, 0.002, 1, 1, 0.1), gain, pan)


def blips(buf, start):
    """Eight short bit-crushed blips, 37 ms apart: the icon flicker's eight pictograms."""
    for i in range(8):
        n = idx(0.03)
        t = np.arange(n) / SR
        f = 880 * 2 ** ((7 - i) * 3 / 12)
        sig = np.sign(np.sin(2 * np.pi * f * t)) * np.exp(-t / 0.012)
        add(buf, start + 0.037 * i, sig, 0.12, pan=(-0.6 if i % 2 else 0.6))


def riser(buf, start, dur, gain):
    n = idx(dur)
    t = np.arange(n) / SR
    noise = rng.standard_normal(n)
    # Rising band: mix of a low-passed and a high-passed copy, moving from one to the other.
    lo = fft_filter(noise, hi=1200)
    hi_ = fft_filter(noise, lo=3000, hi=14000)
    x = t / dur
    sig = (lo * (1 - x) + hi_ * x) * x ** 2
    sweep = np.sin(2 * np.pi * np.cumsum(200 + 1800 * x ** 2) / SR) * 0.15 * x ** 2
    add(buf, start, sig / np.max(np.abs(sig)) + sweep, gain)


# The lead theme: (beat offset within 8 bars, length in beats, MIDI note), over Am F C G twice.
THEME = [
    (0, 1, 76), (1, .5, 81), (1.5, .5, 79), (2, 1, 76), (3, .5, 74), (3.5, .5, 72),
    (4, 1.5, 72), (5.5, .5, 69), (6, 1, 72), (7, 1, 77),
    (8, 1, 76), (9, 1, 79), (10, .5, 76), (10.5, .5, 74), (11, 1, 72),
    (12, 2, 74), (14, 1, 71), (15, 1, 67),
    (16, 1.5, 81), (17.5, .5, 79), (18, 1, 76), (19, 1, 81),
    (20, 1, 84), (21, 1, 81), (22, 1, 77), (23, 1, 81),
    (24, 1.5, 79), (25.5, .5, 76), (26, 1, 72), (27, 1, 76),
    (28, 1, 74), (29, 1, 71), (30, 1, 74), (31, 1, 76),
]

# Greetings variation over F G Em Am.
THEME_GREET = [
    (0, 1, 72), (1, 1, 77), (2, 1.5, 81), (3.5, .5, 79),
    (4, 1, 79), (5, 1, 74), (6, 1.5, 71), (7.5, .5, 74),
    (8, 1, 71), (9, 1, 76), (10, 1, 79), (11, 1, 83),
    (12, 3, 81), (15, 1, 76),
]

# Credits: a slow answer over F Em Dm C.
THEME_CREDIT = [
    (0, 2, 72), (2, 2, 69), (4, 2, 71), (6, 2, 67),
    (8, 2, 69), (10, 2, 65), (12, 3, 64), (15, 1, 67),
]


def render():
    dry = np.zeros((2, N))
    wet_send = np.zeros((2, N))      # goes through the reverb
    duck_src = np.zeros(N)           # kick positions for side-chain pumping

    # --- Opening: pads changing every 8 beats, soft bell arpeggio, riser, snare fill.
    for b in range(0, 33, 8):
        chord = chord_for(b)
        pad_chord(wet_send, t_of(b), min(8, 33 - b) * BEAT, chord, 0.55, bright=0.18, attack=1.2)
    for b in range(0, 32):
        chord = chord_for(b)
        for s in range(2):
            m = chord[(b * 2 + s) % len(chord)] + 12
            bell(wet_send, t_of(b + s * 0.5), m, 0.05 + 0.03 * (b / 32), pan=(0.5 if s else -0.5))
    riser(dry, t_of(24), t_of(33) - t_of(24), 0.18)
    for i, b in enumerate(np.arange(29, 33, 0.5)):
        add(dry, t_of(b), SNARE, 0.08 + 0.02 * i, pan=0.1)
    for b in np.arange(31, 33, 0.25):
        add(dry, t_of(b), SNARE, 0.14 + 0.12 * (b - 31), pan=-0.1)

    # --- Beat-driven sections.
    for b in range(33, 250):
        name, start = section_at(b)
        rel = b - start
        chord = chord_for(b)
        root = chord[0] - 24
        while root < 33:
            root += 12
        tb = t_of(b)

        if name in ("break", "fill"):
            continue

        full = name in ("row", "tour", "greet")
        if name == "credits":
            # Half time: kick on 1, snare on 3, ride on every beat, fewer hats.
            if b % 4 == 2:
                add(dry, tb, KICK, 0.85)
                duck_src[idx(tb)] = 1
            if b % 4 == 0:
                add(dry, tb, SNARE, 0.32)
                add(wet_send, tb, SNARE, 0.15)
            add(dry, tb, RIDE, 0.07, pan=0.3)
            add(dry, tb + 0.2, HAT_C, 0.05, pan=-0.3)
        else:
            add(dry, tb, KICK, 0.95)
            duck_src[idx(tb)] = 1
            add(dry, tb + 0.2, HAT_O, 0.10, pan=0.25)
            for s in (0.1, 0.3):
                add(dry, tb + s, HAT_C, 0.06 if name == "beat" else 0.08, pan=-0.25)
            if name == "beat" and rel >= 16 and b % 2 == 0:
                add(dry, tb, CLAP, 0.22, pan=0.05)
            if full and b % 2 == 0:
                add(dry, tb, CLAP, 0.3, pan=0.05)
                add(dry, tb, SNARE, 0.15)
                add(wet_send, tb, CLAP, 0.12)
            if name == "greet":
                add(dry, tb, RIDE, 0.05, pan=0.4)
        if rel == 0:
            add(wet_send, tb, CRASH, 0.25, pan=-0.2)
            add(dry, tb, CRASH, 0.12, pan=0.2)

        # Bass: rolling eighths (root, octave on the off-beat); in the credits, long notes.
        if name == "credits":
            if b % 4 == 2:
                bass_note(dry, tb, 4 * BEAT - 0.02, root, 0.30)
        else:
            bass_note(dry, tb, 0.19, root, 0.30)
            bass_note(dry, tb + 0.2, 0.19, root + 12 if b % 2 else root, 0.26)

        # Chord stabs on the off-beats (row), pads (tour, greet, credits).
        if name == "row":
            for m in chord[1:]:
                pluck(wet_send, tb + 0.2, m + 12, 0.05, pan=0.2, decay=0.08, bright=0.6)
        if name in ("tour", "greet", "credits") and rel % 4 == 0:
            pad_chord(wet_send, tb, 4 * BEAT, chord, 0.35 if name != "credits" else 0.5,
                      bright=0.22, attack=0.05 if name != "credits" else 0.4, release=0.4)

        # Arpeggio in sixteenths (row and tour), up and down the chord.
        if name in ("row", "tour", "greet"):
            notes = chord + [chord[1] + 12, chord[2] + 12]
            pattern = [0, 2, 1, 3, 2, 4, 3, 5]
            for s in range(4):
                m = notes[pattern[(rel * 4 + s) % 8] % len(notes)] + 12
                g = 0.06 if name != "greet" else 0.045
                pluck(wet_send, tb + s * 0.1, m, g, pan=(-0.45 if s % 2 else 0.45), decay=0.09,
                      bright=0.45)

    # --- Lead themes.
    def play(theme, first_beat, count_bars, gain, kind="square", bright=0.35, octave=0):
        span = max(o + d for o, d, _ in theme)
        span = 4 * int(np.ceil(span / 4))
        b0 = first_beat
        while b0 < first_beat + count_bars * 4:
            for o, d, m in theme:
                if b0 + o < first_beat + count_bars * 4:
                    lead_note(wet_send, t_of(b0 + o), d * BEAT - 0.03, m + octave, gain,
                              pan=0.1, kind=kind, bright=bright)
                    lead_note(dry, t_of(b0 + o), d * BEAT - 0.03, m + octave, gain * 0.7,
                              pan=-0.1, kind=kind, bright=bright)
            b0 += span

    play(THEME, 99, 16, 0.07)                                # letter tour: theme twice
    play(THEME[:18], 82, 4, 0.045, kind="tri", bright=0.5)  # a hint of it in the row
    play(THEME_GREET, 165, 8, 0.07, kind="saw", bright=0.3)
    play(THEME_CREDIT, 198, 13, 0.06, kind="tri", bright=0.6, octave=0)

    # --- Breaks: blips under the icon flicker, a reverse swell into the next section.
    blips(dry, 26.0)
    blips(dry, 39.3)
    blips(dry, 65.5)
    riser(dry, t_of(97), BEAT, 0.12)
    riser(dry, t_of(162), 2 * BEAT, 0.12)
    for b in np.arange(197, 198, 0.25):
        add(dry, t_of(b), SNARE, 0.2 + 0.1 * (b - 197), pan=0.1)

    # --- Closing: long pads and the theme's opening as slow bells.
    for b, chord, beats in ((250, AM, 12), (262, FM, 12), (274, AM, 11)):
        pad_chord(wet_send, t_of(b), beats * BEAT, chord, 0.6, bright=0.2, attack=1.0, release=2.0)
    for o, d, m in THEME[:10]:
        bell(wet_send, t_of(250 + o * 2), m, 0.12, pan=0.2)
    add(wet_send, t_of(250), CRASH, 0.3)
    bass_note(dry, t_of(250), 4.8, 45, 0.2)

    # --- Side-chain pumping on the reverb bus (the pads breathe with the kick).
    kick_env = np.zeros(N)
    kpos = np.flatnonzero(duck_src)
    shape = 1 - 0.55 * np.exp(-np.arange(idx(0.35)) / (0.09 * SR))
    kick_env[:] = 1.0
    for p in kpos:
        e = min(N, p + len(shape))
        kick_env[p:e] = np.minimum(kick_env[p:e], shape[:e - p])

    # --- Reverb: convolution with a decaying stereo noise tail, plus a tempo delay.
    rev_len = idx(2.4)
    tt = np.arange(rev_len) / SR
    wet = np.zeros((2, N))
    for ch in range(2):
        ir = rng.standard_normal(rev_len) * np.exp(-tt / 0.55)
        ir = fft_filter(ir, lo=200, hi=7000)
        ir[:idx(0.012)] = 0
        ir /= np.sqrt(np.sum(ir ** 2))
        size = 1 << int(np.ceil(np.log2(N + rev_len)))
        conv = np.fft.irfft(np.fft.rfft(wet_send[ch], size) * np.fft.rfft(ir, size), size)[:N]
        wet[ch] = conv * 0.35 + wet_send[ch]
    # Dotted-eighth ping-pong delay (300 ms) on the wet bus.
    d = idx(0.3)
    echo = np.zeros((2, N))
    echo[0, d:] += wet[1, :-d] * 0.28
    echo[1, 2 * d:] += wet[0, :-2 * d] * 0.2
    wet = (wet + echo) * kick_env

    mix = dry + wet

    # --- Master: section dynamics, fades, soft limiter.
    t = np.arange(N) / SR
    level = np.ones(N)
    level *= np.interp(t, [0, 1.5, 100.0, 103.0, 106.0, 111.0, 111.01, LENGTH],
                       [0.0, 1.0, 1.0, 1.0, 0.9, 0.0, 0.0, 0.0])
    level *= np.interp(t, [97.9, 100.0, 100.2], [1.0, 0.55, 1.0])   # credits fade dip
    mix *= level
    mix = fft_filter_stereo_dc(mix)
    peak = np.max(np.abs(mix))
    mix = np.tanh(mix / peak * 1.4) / np.tanh(1.4) * 0.93
    return mix


def fft_filter_stereo_dc(x):
    return np.stack([fft_filter(x[0], lo=25), fft_filter(x[1], lo=25)])


def write_wav(path, mix):
    pcm = np.clip(np.round(mix.T * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def main():
    mix = render()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tolvane.wav")
        write_wav(wav, mix)
        if "--wav" in sys.argv:
            import shutil
            shutil.copy(wav, sys.argv[sys.argv.index("--wav") + 1])
        subprocess.run(["lame", "--quiet", "-b", "160", "--cbr",
                        "-q", "2", "-m", "j", "--resample", "44.1",
                        "--tt", "Tolvane", "--ta", "merrow", "--tl", "Tidal Hum",
                        "--ty", "2026", wav, OUT_MP3], check=True)
    print("wrote", OUT_MP3, os.path.getsize(OUT_MP3), "bytes")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Synthesises every clip the audio service names into assets/Audio/<name>.wav.

The game ships no recorded sound, so each clip is built here from oscillators, noise and
plucked strings, deterministically (fixed seeds): running the script again gives the same files.
Usage: tools/make-sounds.py [--out DIR] [--only NAME...]
Mono, 16-bit; effects at 22050 Hz, music and ambience at 16000 Hz to keep the files small.
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

SR = 22050  # the rate of the clip being made (see RATES)
TAU = 2.0 * math.pi


# ---- building blocks -----------------------------------------------------------------------------

def n(seconds):
    return max(1, int(round(seconds * SR)))


def buf(seconds):
    return [0.0] * n(seconds)


def add(dst, src, at=0.0, gain=1.0):
    """Mixes src into dst starting at `at` seconds; dst grows when src runs past its end."""
    start = int(round(at * SR))
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def osc(freq, seconds, shape="sine", phase=0.0):
    """An oscillator; `freq` is a number or a function of time in seconds (for sweeps)."""
    out = []
    ph = phase
    f = freq if callable(freq) else (lambda t, c=freq: c)
    for i in range(n(seconds)):
        t = i / SR
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:
            raise ValueError(shape)
        out.append(v)
        ph += f(t) / SR
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n(seconds))]


def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or a function of time."""
    out = []
    y = 0.0
    c = cutoff if callable(cutoff) else (lambda t, k=cutoff: k)
    for i, v in enumerate(x):
        a = 1.0 - math.exp(-TAU * max(10.0, c(i / SR)) / SR)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def env(x, attack=0.002, decay=None, release=0.01, curve=6.0):
    """Shapes x: linear attack, then an exponential decay over `decay` seconds (the whole clip when
    None), and a short release so the clip ends on silence without a click."""
    total = len(x)
    na = n(attack)
    nr = min(n(release), total)
    nd = n(decay) if decay else total
    out = []
    for i, v in enumerate(x):
        g = 1.0
        if i < na:
            g = i / na
        else:
            g = math.exp(-curve * (i - na) / nd)
        if i >= total - nr:
            g *= (total - i) / nr
        out.append(v * g)
    return out


def gain(x, g):
    return [v * g for v in x]


def fade(x, fade_in=0.0, fade_out=0.0):
    total = len(x)
    fi, fo = n(fade_in) if fade_in else 0, n(fade_out) if fade_out else 0
    out = list(x)
    for i in range(fi):
        out[i] *= i / fi
    for i in range(fo):
        out[total - 1 - i] *= i / fo
    return out


def pluck(freq, seconds, rng, brightness=0.5, damping=0.996):
    """A plucked string (Karplus-Strong): the lute and harp voice of the music."""
    period = max(2, int(SR / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    # A darker excitation for a softer pluck.
    for _ in range(int((1.0 - brightness) * 4)):
        line = [(line[i] + line[i - 1]) * 0.5 for i in range(period)]
    out = []
    idx = 0
    for _ in range(n(seconds)):
        a = line[idx]
        b = line[(idx + 1) % period]
        line[idx] = damping * 0.5 * (a + b)
        out.append(a)
        idx = (idx + 1) % period
    return fade(out, 0.0, 0.02)


def metal(freq, seconds, rng, decay=0.3):
    """A struck metal object: inharmonic partials with their own decays."""
    out = buf(seconds)
    for ratio, amp, dk in ((1.0, 1.0, 1.0), (2.76, 0.6, 0.7), (5.40, 0.4, 0.5), (8.93, 0.25, 0.35), (13.3, 0.12, 0.25)):
        add(out, env(osc(freq * ratio, seconds, phase=rng.random()), 0.0005, decay * dk), 0, amp)
    return out


def thud(seconds, f0=120.0, f1=45.0, decay=0.2):
    """A body hit or a kick drum: a sine falling quickly in pitch."""
    return env(osc(lambda t: f1 + (f0 - f1) * math.exp(-t * 30.0), seconds), 0.001, decay)


def whoosh(seconds, rng, lo=300.0, hi=3000.0, rise=True):
    """Air moved by a swing: noise through a sweeping filter with a swelling envelope."""
    def cut(t):
        p = t / seconds
        s = math.sin(math.pi * p)
        return lo + (hi - lo) * (p if rise else s)
    body = lowpass(noise(seconds, rng), cut)
    out = []
    for i, v in enumerate(body):
        p = i / len(body)
        out.append(v * math.sin(math.pi * p) ** 1.5)
    return highpass(out, lo * 0.5)


def rumble(seconds, rng, cutoff=180.0, decay=None):
    return env(lowpass(lowpass(noise(seconds, rng), cutoff), cutoff), 0.004, decay or seconds, 0.05, 4.0)


def debris(seconds, rng, count=25, lo=800.0, hi=3500.0, spread=None):
    """Stones and splinters: many short filtered clicks scattered over time, thinning out."""
    out = buf(seconds)
    spread = spread or seconds * 0.8
    for _ in range(count):
        at = spread * rng.random() ** 2
        d = rng.uniform(0.02, 0.08)
        grain = env(bandpass(noise(d, rng), lo, rng.uniform(lo * 1.5, hi)), 0.0005, d * 0.5)
        add(out, grain, at, rng.uniform(0.3, 1.0))
    return out[: n(seconds)]


def normalize(x, peak=0.89):
    m = max((abs(v) for v in x), default=0.0)
    if m <= 1e-9:
        return x
    return [v * peak / m for v in x]


def write(path, samples):
    data = bytearray()
    for v in samples:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        data += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(data))


# ---- interface sounds ----------------------------------------------------------------------------

def ui_tap(rng):
    click = env(osc(1800.0, 0.07), 0.0005, 0.025)
    body = env(osc(900.0, 0.07, "tri"), 0.001, 0.03)
    out = add(click, body, 0, 0.6)
    return add(out, env(highpass(noise(0.01, rng), 3000), 0.0002, 0.004), 0, 0.3)


def ui_tap_error(rng):
    out = buf(0.32)
    for i, f in enumerate((220.0, 165.0)):
        tone = lowpass(osc(f, 0.14, "square"), 1800)
        add(out, env(tone, 0.004, 0.2, 0.02, 2.0), i * 0.15, 0.5)
    return out


def buy(variant, rng):
    # Coins into the purse and a bright ding; each unit type a little higher than the last.
    base = (880.0, 988.0, 1047.0, 1175.0, 1319.0, 784.0)[variant]
    out = buf(0.6)
    for k in range(4):
        add(out, metal(base * 2.0 * rng.uniform(0.97, 1.05), 0.12, rng, 0.05), 0.012 * k + rng.uniform(0, 0.01), 0.25)
    add(out, env(osc(base, 0.45), 0.002, 0.25), 0.05, 0.8)
    add(out, env(osc(base * 1.5, 0.4), 0.002, 0.2), 0.12, 0.55)
    if variant == 5:  # the heavy units: a low drum under the ding
        add(out, thud(0.3, 110.0, 50.0, 0.15), 0.0, 0.8)
    return out


def buy_item(rng):
    out = buf(0.7)
    for k, m in enumerate((79, 83, 86, 91, 95)):
        add(out, env(osc(midi_hz(m), 0.3), 0.002, 0.12), 0.05 * k, 0.5)
        add(out, env(osc(midi_hz(m) * 2.0, 0.2), 0.002, 0.06), 0.05 * k, 0.15)
    return out


def upgrade(rng):
    out = buf(1.0)
    for k, m in enumerate((60, 64, 67, 72)):
        tone = add(osc(midi_hz(m), 0.45, "tri"), osc(midi_hz(m) * 2, 0.45), 0, 0.3)
        add(out, env(tone, 0.005, 0.3), 0.09 * k, 0.5)
    add(out, env(osc(midi_hz(84), 0.6), 0.01, 0.4), 0.36, 0.25)
    return out


def evolve(rng):
    out = buf(1.3)
    add(out, whoosh(0.8, rng, 200.0, 4000.0), 0, 0.6)
    chord = buf(0.9)
    for m in (67, 71, 74, 79):
        vib = osc(lambda t, f=midi_hz(m): f * (1.0 + 0.01 * math.sin(TAU * 6.0 * t)), 0.9)
        add(chord, vib, 0, 0.25)
    add(out, env(chord, 0.15, 0.7, 0.05, 3.0), 0.4, 0.8)
    return out


def popup_win(rng):
    out = buf(1.2)
    for k, m in enumerate((72, 76, 79)):
        add(out, env(add(osc(midi_hz(m), 0.25, "tri"), osc(midi_hz(m) * 2, 0.25), 0, 0.3), 0.004, 0.15), 0.11 * k, 0.5)
    final = buf(0.8)
    for m in (72, 76, 79, 84):
        add(final, osc(midi_hz(m), 0.8, "tri"), 0, 0.25)
    add(out, env(final, 0.01, 0.6, 0.05, 3.0), 0.33, 0.9)
    return out


def popup_defeat(rng):
    out = buf(1.3)
    for k, m in enumerate((67, 63, 60)):
        tone = lowpass(osc(midi_hz(m), 0.4, "saw"), 1500)
        add(out, env(tone, 0.01, 0.35, 0.03, 2.5), 0.22 * k, 0.45)
    low = buf(0.7)
    for m in (48, 51, 55):
        add(low, lowpass(osc(midi_hz(m), 0.7, "saw"), 900), 0, 0.3)
    add(out, env(low, 0.02, 0.6, 0.05, 3.0), 0.62, 0.8)
    return out


def coin_fly(rng):
    out = buf(1.1)
    for k in range(14):
        f = 1600.0 + 90.0 * k + rng.uniform(-40, 40)
        add(out, metal(f, 0.12, rng, 0.04), 0.06 * k + rng.uniform(0, 0.015), 0.35)
    add(out, whoosh(0.9, rng, 1500.0, 6000.0), 0.05, 0.15)
    return out


# ---- battle sounds -------------------------------------------------------------------------------

def defense(variant, rng):
    # Shields raised: a metal clank over a dull wooden knock.
    f = (420.0, 470.0, 380.0, 520.0)[variant]
    out = buf(0.45)
    add(out, metal(f, 0.4, rng, 0.12), 0.0, 0.6)
    add(out, thud(0.2, 200.0, 90.0, 0.06), 0.0, 0.7)
    add(out, env(bandpass(noise(0.05, rng), 1500, 5000), 0.0005, 0.02), 0.0, 0.4)
    return out


def drop_gold(variant, rng):
    out = buf(0.6)
    count = (5, 7, 4)[variant]
    for k in range(count):
        at = 0.05 * k + rng.uniform(0.0, 0.03)
        add(out, metal(rng.uniform(2200.0, 3200.0), 0.15, rng, 0.05), at, rng.uniform(0.2, 0.45))
    add(out, thud(0.15, 300.0, 150.0, 0.04), 0.0, 0.3)
    return out


def miner(variant, rng):
    # A pick on rock: a sharp chink, a stony crack and a low knock.
    f = (1900.0, 2100.0, 1750.0)[variant]
    out = buf(0.35)
    add(out, metal(f, 0.25, rng, 0.05), 0.0, 0.45)
    add(out, env(bandpass(noise(0.08, rng), 800, 4000), 0.0003, 0.02), 0.0, 0.6)
    add(out, thud(0.15, 180.0, 80.0, 0.04), 0.0, 0.5)
    add(out, debris(0.3, rng, 4, 1500, 4000, 0.1), 0.02, 0.3)
    return out


def attack(variant, rng):
    """Attack sounds per unit kind, in the order of the attack family."""
    out = buf(0.6)
    if variant == 0:  # sword: a swing and a blade ringing on a blade
        add(out, whoosh(0.18, rng, 500, 3500), 0.0, 0.5)
        add(out, metal(1250.0, 0.45, rng, 0.18), 0.14, 0.7)
        add(out, env(bandpass(noise(0.04, rng), 2000, 7000), 0.0003, 0.015), 0.14, 0.5)
    elif variant == 1:  # archer: a bow string let go and the arrow away
        string = env(osc(lambda t: 180.0 - 60.0 * t, 0.25, "tri"), 0.001, 0.08)
        add(out, string, 0.0, 0.8)
        add(out, whoosh(0.2, rng, 1500, 5000), 0.02, 0.3)
    elif variant == 2:  # spear: a short thrust and a stab
        add(out, whoosh(0.12, rng, 400, 2500), 0.0, 0.5)
        add(out, thud(0.2, 220.0, 90.0, 0.05), 0.1, 0.8)
        add(out, env(bandpass(noise(0.05, rng), 800, 3000), 0.0005, 0.02), 0.1, 0.4)
    elif variant == 3:  # wizard: a crackling magic bolt
        zap = osc(lambda t: 1400.0 * math.exp(-t * 8.0) + 200.0, 0.35, "saw")
        zap = [v * (0.6 + 0.4 * math.sin(TAU * 60.0 * i / SR)) for i, v in enumerate(zap)]
        add(out, env(lowpass(zap, 4000), 0.002, 0.2), 0.0, 0.5)
        add(out, env(bandpass(noise(0.3, rng), 2000, 8000), 0.002, 0.12), 0.0, 0.25)
    elif variant == 4:  # giant: a club swung hard into the ground
        add(out, whoosh(0.22, rng, 150, 900), 0.0, 0.5)
        add(out, thud(0.4, 90.0, 35.0, 0.2), 0.18, 1.0)
        add(out, rumble(0.35, rng, 250, 0.2), 0.18, 0.5)
    elif variant == 5:  # archer tower: a heavier bow from above
        add(out, env(osc(lambda t: 140.0 - 40.0 * t, 0.3, "tri"), 0.001, 0.1), 0.0, 0.8)
        add(out, whoosh(0.25, rng, 1000, 4000), 0.03, 0.35)
        add(out, thud(0.1, 300.0, 200.0, 0.02), 0.0, 0.3)
    elif variant == 6:  # healer: a soft bell of light
        for k, m in enumerate((84, 88, 91)):
            add(out, env(osc(midi_hz(m), 0.45), 0.005, 0.25), 0.04 * k, 0.35)
    else:  # catapult: timber creaks, the arm slams, the stone flies off
        creak = lowpass(osc(lambda t: 90.0 + 30.0 * math.sin(TAU * 3 * t), 0.25, "saw"), 700)
        add(out, env(creak, 0.02, 0.25, 0.02, 2.0), 0.0, 0.4)
        add(out, thud(0.3, 140.0, 50.0, 0.12), 0.22, 1.0)
        add(out, whoosh(0.3, rng, 200, 1200), 0.25, 0.35)
    return out


def sword_charge(rng):
    out = buf(0.9)
    add(out, whoosh(0.55, rng, 300, 5000), 0.0, 0.6)
    ring = osc(lambda t: 900.0 + 700.0 * t, 0.7)
    add(out, env(ring, 0.25, 0.6, 0.05, 3.0), 0.15, 0.35)
    add(out, metal(1500.0, 0.4, rng, 0.15), 0.5, 0.5)
    return out


def summon_minion(rng):
    out = buf(1.0)
    sweep = osc(lambda t: 200.0 * 2.0 ** (t * 3.0), 0.8, "tri")
    sweep = [v * (0.6 + 0.4 * math.sin(TAU * 14.0 * i / SR)) for i, v in enumerate(sweep)]
    add(out, env(sweep, 0.05, 0.8, 0.05, 2.0), 0.0, 0.45)
    add(out, env(bandpass(noise(0.8, rng), 1000, 6000), 0.2, 0.6, 0.05, 3.0), 0.0, 0.2)
    add(out, thud(0.25, 160.0, 60.0, 0.1), 0.7, 0.6)
    return out


def hit_by_arrow(variant, rng):
    out = buf(0.3)
    if variant == 0:  # into a soldier: a dull thunk
        add(out, thud(0.18, 260.0, 110.0, 0.04), 0.0, 0.9)
        add(out, env(bandpass(noise(0.06, rng), 400, 1800), 0.0005, 0.02), 0.0, 0.5)
    else:  # into the statue: a hard click on stone
        add(out, env(bandpass(noise(0.05, rng), 1500, 6000), 0.0002, 0.012), 0.0, 0.9)
        add(out, thud(0.12, 500.0, 260.0, 0.03), 0.0, 0.4)
        add(out, debris(0.25, rng, 3, 2000, 5000, 0.08), 0.01, 0.3)
    return out


def giant_hit_tower(variant, rng):
    out = buf(1.0)
    add(out, thud(0.6, (80.0, 95.0, 70.0)[variant], 30.0, 0.3), 0.0, 1.0)
    add(out, rumble(0.8, rng, 300, 0.45), 0.0, 0.6)
    add(out, debris(0.9, rng, 14, 600, 3000, 0.6), 0.03, 0.45)
    return out


def fireball_explosion(rng):
    out = buf(1.4)
    burst = env(lowpass(noise(1.3, rng), lambda t: 5000.0 * math.exp(-t * 4.0) + 150.0), 0.002, 0.6, 0.05, 4.0)
    add(out, burst, 0.0, 0.9)
    add(out, thud(0.8, 70.0, 28.0, 0.4), 0.0, 0.9)
    add(out, debris(1.2, rng, 12, 1000, 5000, 0.8), 0.05, 0.25)
    return out


def break_tower(variant, rng):
    out = buf(1.3)
    add(out, env(bandpass(noise(0.1, rng), 500, 3000), 0.0005, 0.04), 0.0, 0.7)
    add(out, rumble(1.1, rng, (200.0, 260.0, 180.0, 230.0)[variant], 0.6), 0.02, 0.7)
    add(out, debris(1.2, rng, 30, 500, 3500, 0.9), 0.02, 0.5)
    return out


def destroy_statue(rng):
    out = buf(2.6)
    add(out, env(bandpass(noise(0.2, rng), 300, 3000), 0.001, 0.08), 0.0, 0.8)
    add(out, thud(1.0, 60.0, 25.0, 0.6), 0.0, 1.0)
    add(out, rumble(2.4, rng, 160, 1.6), 0.0, 0.9)
    add(out, debris(2.4, rng, 70, 400, 3000, 1.8), 0.05, 0.55)
    add(out, thud(0.6, 70.0, 30.0, 0.3), 1.2, 0.7)  # the statue lands
    return out


def laser_loop(rng):
    # Exactly 1 s of a 110 Hz buzz with a 4 Hz wobble: whole cycles, so it loops without a click.
    # Rendered twice over and the second pass kept, so the filter has settled at the loop point.
    seconds = 1.0
    body = osc(lambda t: 110.0 + 6.0 * math.sin(TAU * 4.0 * t), 2 * seconds, "saw")
    body = add(body, osc(220.0, 2 * seconds, "square"), 0, 0.3)
    body = lowpass(body, 2600)[n(seconds):]
    hum = osc(55.0, seconds)
    return add(body, hum, 0, 0.4)


def market_ambient(rng):
    # A crowd murmuring (noise shaped like voices), a cart, a few coins; 8 s that loop.
    seconds = 8.0
    out = buf(seconds)
    for v in range(6):
        voice = bandpass(noise(seconds, rng), 250, 1100)
        # Syllables: whole cycles in the 8 s, so the loop stays seamless.
        rate = rng.randint(16, 32) / seconds
        ph = rng.random()
        shaped = [s * math.sin(TAU * (rate * i / SR + ph)) ** 2 for i, s in enumerate(voice)]
        add(out, shaped, 0.0, 0.35)
    for _ in range(6):
        add(out, metal(rng.uniform(2500, 3400), 0.15, rng, 0.05), rng.uniform(0.2, seconds - 0.5), 0.12)
    for _ in range(3):
        add(out, thud(0.2, 150.0, 80.0, 0.08), rng.uniform(0.5, seconds - 0.5), 0.2)
    out = out[: n(seconds)]
    return fade(out, 0.05, 0.05)


# ---- music ---------------------------------------------------------------------------------------

def render_song(bpm, bars, beats_per_bar, parts, rng, swing=0.0):
    """Renders note lists onto one loop; tails that run past the end wrap to the start, so the
    piece loops without a seam. A part is (voice, [(beat, length_beats, midi, velocity), ...])."""
    beat = 60.0 / bpm
    total = bars * beats_per_bar * beat
    out = buf(total)
    length = len(out)
    for voice, notes in parts:
        for (b, dur, m, vel) in notes:
            at = b * beat
            if swing and (b * 2) % 2 == 1:
                at += swing * beat * 0.5
            s = voice(m, dur * beat, rng)
            start = int(round(at * SR))
            for i, v in enumerate(s):
                out[(start + i) % length] += v * vel
    return out


def v_lute(m, d, rng):
    return pluck(midi_hz(m), min(d + 0.6, 2.5), rng, 0.6, 0.996)


def v_harp(m, d, rng):
    return gain(pluck(midi_hz(m), min(d + 1.0, 3.0), rng, 0.3, 0.998), 0.8)


def v_bass(m, d, rng):
    f = midi_hz(m)
    s = add(osc(f, d + 0.1, "tri"), osc(f * 2, d + 0.1), 0, 0.2)
    return env(s, 0.01, d * 1.5, 0.05, 2.5)


def v_flute(m, d, rng):
    f = midi_hz(m)
    s = osc(lambda t: f * (1.0 + 0.006 * math.sin(TAU * 5.0 * t) * min(1.0, t * 3)), d)
    s = add(s, osc(f * 2, d), 0, 0.12)
    s = add(s, lowpass(noise(d, rng), 3000), 0, 0.03)
    return env(s, 0.06, None, 0.06, 0.6)


def v_brass(m, d, rng):
    f = midi_hz(m)
    s = lowpass(osc(f, d, "saw"), lambda t: 600.0 + 2200.0 * min(1.0, t * 8.0))
    return env(s, 0.03, None, 0.06, 0.8)


def v_pad(m, d, rng):
    f = midi_hz(m)
    s = add(osc(f * 0.998, d, "saw"), osc(f * 1.002, d, "saw"), 0, 1.0)
    s = lowpass(s, 1100)
    return env(s, min(0.4, d * 0.3), None, min(0.4, d * 0.3), 0.3)


def v_kick(m, d, rng):
    return thud(0.3, 140.0, 45.0, 0.12)


def v_drum(m, d, rng):
    # A frame drum: a body thud and some skin noise.
    return add(thud(0.25, 200.0, 110.0, 0.08), env(bandpass(noise(0.12, rng), 600, 2500), 0.001, 0.04), 0, 0.5)


def v_tamb(m, d, rng):
    return env(highpass(noise(0.12, rng), 5000), 0.001, 0.05)


def scale_line(root, steps, degrees):
    return [root + steps[d % len(steps)] + 12 * (d // len(steps)) for d in degrees]


DORIAN = [0, 2, 3, 5, 7, 9, 10]
AEOLIAN = [0, 2, 3, 5, 7, 8, 10]
MIXO = [0, 2, 4, 5, 7, 9, 10]
MAJOR = [0, 2, 4, 5, 7, 9, 11]
PHRYG = [0, 1, 3, 5, 7, 8, 10]


def melody(root, mode, degrees, rhythm, start=0.0, octave=12):
    notes = []
    t = start
    for deg, r in zip(degrees, rhythm):
        if deg is not None:
            notes.append((t, r * 0.95, scale_line(root + octave, mode, [deg])[0], 0.5))
        t += r
    return notes


def chords(root, mode, prog, beats_per_chord, voicing=(0, 2, 4), octave=0, vel=0.25, arpeggio=None):
    notes = []
    for i, deg in enumerate(prog):
        t = i * beats_per_chord
        pitches = scale_line(root + octave, mode, [deg + v for v in voicing])
        if arpeggio:
            step = beats_per_chord / arpeggio
            for k in range(arpeggio):
                notes.append((t + k * step, step, pitches[k % len(pitches)], vel))
        else:
            for p in pitches:
                notes.append((t, beats_per_chord, p, vel))
    return notes


def bassline(root, mode, prog, beats_per_chord, pattern, vel=0.6):
    notes = []
    for i, deg in enumerate(prog):
        t = i * beats_per_chord
        for off, length, extra in pattern:
            notes.append((t + off, length, scale_line(root - 12, mode, [deg + extra])[0], vel))
    return notes


def drums(bars, beats_per_bar, pattern, vel=1.0):
    """pattern: (beat offset in the bar, voice)."""
    out = {}
    for bar in range(bars):
        for off, voice in pattern:
            out.setdefault(voice, []).append((bar * beats_per_bar + off, 0.2, 0, vel))
    return [(v, notes) for v, notes in out.items()]


def music_main_menu(rng):
    # Calm, in D dorian, lute and flute over a slow harp.
    root, mode, bpb, bars = 62, DORIAN, 3, 8
    prog = [0, 6, 3, 0, 0, 6, 4, 0]
    parts = [
        (v_harp, chords(root, mode, prog, bpb, arpeggio=6, octave=-12, vel=0.35)),
        (v_bass, bassline(root, mode, prog, bpb, [(0, 2.5, 0)], 0.45)),
        (v_flute, melody(root, mode,
                         [4, 3, 2, 1, 0, None, 2, 3, 4, 5, 4, None, 7, 6, 4, 3, 2, None, 1, 2, 3, 1, 0, None],
                         [1, 0.5, 0.5, 0.5, 0.5, 0, 1, 1, 1, 1, 2, 0, 1, 1, 1, 1, 2, 0, 1, 0.5, 0.5, 1, 3, 0])),
        (v_drum, [(b * bpb, 0.2, 0, 0.35) for b in range(bars)]),
    ]
    return render_song(84, bars, bpb, parts, rng)


def music_menu_booster(variant, rng):
    # Three short pieces the menu plays one after another.
    if variant == 0:  # a dance in G mixolydian
        root, mode, bpm = 67, MIXO, 112
        prog = [0, 0, 6, 6, 3, 3, 4, 0]
        mel = [0, 2, 4, 5, 4, 2, 1, 2, 0, 6, 5, 4, 3, 4, 5, 6, 7, 6, 4, 2, 1, 0, 1, 0]
        rhy = [0.5, 0.5, 1, 0.5, 0.5, 1, 1, 1, 2] + [0.5, 0.5, 1, 0.5, 0.5, 1, 1, 1, 2, 0.5, 0.5, 1, 1, 4]
    elif variant == 1:  # a tavern song in A aeolian
        root, mode, bpm = 57, AEOLIAN, 100
        prog = [0, 5, 2, 6, 0, 3, 4, 0]
        mel = [4, 4, 3, 2, 3, 4, 2, 0, 1, 2, 3, 1, 2, 0, -1, 0, 4, 5, 4, 2, 3, 1, 0]
        rhy = [1, 0.5, 0.5, 1, 1, 1, 1, 2, 1, 0.5, 0.5, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 6]
    else:  # a march in C major
        root, mode, bpm = 60, MAJOR, 120
        prog = [0, 3, 4, 0, 5, 3, 4, 0]
        mel = [0, 0, 2, 4, 4, 3, 2, 1, 1, 3, 5, 4, 2, 0, 4, 4, 5, 7, 6, 4, 5, 3, 1, 0]
        rhy = [0.5, 0.5, 1, 1, 1, 0.5, 0.5, 1, 1, 1, 1, 2, 2, 2, 0.5, 0.5, 1, 1, 1, 1, 1, 1, 1, 4]
    bpb, bars = 4, 8
    parts = [
        (v_lute, chords(root, mode, prog, bpb, arpeggio=8, octave=-12, vel=0.3)),
        (v_bass, bassline(root, mode, prog, bpb, [(0, 1.5, 0), (2, 1.5, 4)], 0.5)),
        (v_flute, melody(root, mode, mel, rhy)),
    ] + drums(bars, bpb, [(0, v_drum), (2, v_drum), (1, v_tamb), (3, v_tamb)], 0.45)
    song = render_song(bpm, bars, bpb, parts, rng)
    return fade(song, 0.0, 0.4)  # these end rather than loop


def music_mode_dual(rng):
    # Battle: driving, E aeolian, brass and drums.
    root, mode, bpb, bars = 64, AEOLIAN, 4, 8
    prog = [0, 0, 5, 6, 0, 0, 3, 4]
    parts = [
        (v_pad, chords(root, mode, prog, bpb, octave=-12, vel=0.12)),
        (v_bass, bassline(root, mode, prog, bpb, [(0, 0.45, 0), (0.5, 0.45, 0), (1, 0.45, 7), (1.5, 0.45, 0),
                                                   (2, 0.45, 0), (2.5, 0.45, 0), (3, 0.45, 4), (3.5, 0.45, 0)], 0.45)),
        (v_brass, melody(root, mode, [0, 2, 3, 4, None, 4, 5, 4, 3, 2, 0, None, 0, 2, 3, 4, 5, 6, 7, None, 6, 4, 5, 4],
                         [1, 0.5, 0.5, 2, 0, 1, 0.5, 0.5, 1, 1, 2, 0, 1, 0.5, 0.5, 1, 1, 1, 3, 0, 1, 1, 1, 5],
                         octave=0)),
    ] + drums(bars, bpb, [(0, v_kick), (1, v_drum), (2, v_kick), (2.5, v_kick), (3, v_drum),
                          (0.5, v_tamb), (1.5, v_tamb), (2.5, v_tamb), (3.5, v_tamb)], 0.55)
    return render_song(126, bars, bpb, parts, rng)


def music_mode_defense(rng):
    # Holding the wall: slower, tense, C phrygian, a heavy drum on every beat.
    root, mode, bpb, bars = 60, PHRYG, 4, 8
    prog = [0, 1, 0, 6, 0, 1, 5, 6]
    parts = [
        (v_pad, chords(root, mode, prog, bpb, octave=-12, vel=0.16)),
        (v_bass, bassline(root, mode, prog, bpb, [(0, 1.8, 0), (2, 1.8, 0)], 0.55)),
        (v_harp, chords(root, mode, prog, bpb, arpeggio=8, vel=0.2)),
        (v_brass, melody(root, mode, [4, None, 5, 4, 1, 0, None, 4, 6, 5, 4, 1, 2, 1, 0],
                         [2, 2, 1, 1, 2, 4, 4, 2, 1, 1, 2, 1, 1, 2, 6], octave=-12)),
    ] + drums(bars, bpb, [(0, v_kick), (1, v_drum), (2, v_kick), (3, v_drum), (3.5, v_drum)], 0.5)
    return render_song(96, bars, bpb, parts, rng)


def music_attack(rng):
    # Charge: fast, D aeolian, running bass.
    root, mode, bpb, bars = 62, AEOLIAN, 4, 8
    prog = [0, 6, 5, 6, 0, 6, 3, 4]
    run = [(k * 0.5, 0.45, [0, 0, 7, 0, 3, 0, 4, 2][k]) for k in range(8)]
    parts = [
        (v_bass, bassline(root, mode, prog, bpb, run, 0.45)),
        (v_pad, chords(root, mode, prog, bpb, octave=-12, vel=0.1)),
        (v_brass, melody(root, mode, [7, 6, 7, 4, 5, 4, 2, 4, 7, 6, 7, 9, 8, 7, 6, 4, 3, 4, 2, 0],
                         [1, 0.5, 0.5, 2, 1, 0.5, 0.5, 2, 1, 0.5, 0.5, 1, 1, 1, 1, 2, 1, 1, 2, 8], octave=0)),
    ] + drums(bars, bpb, [(0, v_kick), (0.5, v_kick), (1, v_drum), (2, v_kick), (2.5, v_kick), (3, v_drum),
                          (3.75, v_drum)] + [(k * 0.5, v_tamb) for k in range(8)], 0.5)
    return render_song(144, bars, bpb, parts, rng)


def music_reforce(rng):
    # Reinforcements arrive: heroic, F major, brass fanfare over a march.
    root, mode, bpb, bars = 65, MAJOR, 4, 8
    prog = [0, 4, 5, 3, 0, 3, 4, 0]
    parts = [
        (v_pad, chords(root, mode, prog, bpb, octave=-12, vel=0.14)),
        (v_bass, bassline(root, mode, prog, bpb, [(0, 0.9, 0), (1, 0.9, 4), (2, 0.9, 0), (3, 0.9, 4)], 0.5)),
        (v_brass, melody(root, mode, [0, 0, 0, 4, None, 3, 4, 5, 4, 2, 0, 4, 4, 4, 7, 6, 5, 4, 3, 2, 1, 0],
                         [0.5, 0.5, 0.5, 2.5, 0, 1, 1, 1, 1, 2, 2, 0.5, 0.5, 0.5, 2.5, 1, 1, 1, 1, 1, 1, 8],
                         octave=0)),
    ] + drums(bars, bpb, [(0, v_kick), (1, v_drum), (2, v_kick), (3, v_drum), (3.5, v_drum),
                          (1.5, v_tamb), (3.5, v_tamb)], 0.5)
    return render_song(116, bars, bpb, parts, rng)


# ---- the clip table ------------------------------------------------------------------------------

def clips():
    """Clip name -> maker, for every name in the audio families (families numbered as named)."""
    table = {
        "Music_main_menu": music_main_menu,
        "Music_mode_dual": music_mode_dual,
        "Music_mode_defense": music_mode_defense,
        "Music_attack": music_attack,
        "Music_reforce": music_reforce,
        "UISFX_Tap": ui_tap,
        "UISFX_Tap_Error": ui_tap_error,
        "SFX_Buy_Item": buy_item,
        "SFX_Upgrade": upgrade,
        "SFX_Evolve": evolve,
        "SFX_Sword_Charge": sword_charge,
        "SFX_Summon_Minion": summon_minion,
        "SFX_Fireball_Explotion": fireball_explosion,
        "SFX_Destroy_Statue": destroy_statue,
        "SFX_laser_loop": laser_loop,
        "UISFX_popup_1": popup_win,
        "UISFX_popup_2": popup_defeat,
        "soundCoinFly": coin_fly,
        "sfx_medieval_market_ambient": market_ambient,
    }

    def family(fmt, digits, maker):
        for pos, d in enumerate(digits):
            table[fmt.format(d)] = (lambda rng, p=pos: maker(p, rng))

    family("sfx_music_mainmenu_{0}", "123", music_menu_booster)
    family("SFX_Buy_{0}", "123456", buy)
    family("SFX_Defense_{0}", "1234", defense)
    family("SFX_DropGold_{0}", "123", drop_gold)
    family("SFX_Miner_{0}", "123", miner)
    family("SFX_attack_{0}", "23456789", attack)
    family("SFX_Hit_By_Arrow_{0}", "12", hit_by_arrow)
    family("SFX_Giant_Hit_Tower_{0}", "123", giant_hit_tower)
    family("SFX_Break_Tower_{0}", "1234", break_tower)
    return table


# Seamless loops are not normalised with a fade; music is quieter than effects.
PEAKS = {"Music": 0.7, "sfx_music": 0.7, "sfx_medieval": 0.5, "SFX_laser": 0.6}
RATES = {"Music": 16000, "sfx_music": 16000, "sfx_medieval": 16000}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"))
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    table = clips()
    names = args.only or sorted(table)
    for name in names:
        if name not in table:
            sys.exit(f"make-sounds: no clip named {name}")
        global SR
        SR = next((r for prefix, r in RATES.items() if name.startswith(prefix)), 22050)
        # One seed per clip, from its name, so clips do not change when others are added.
        rng = random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))
        samples = table[name](rng)
        peak = next((p for prefix, p in PEAKS.items() if name.startswith(prefix)), 0.89)
        samples = normalize(samples, peak)
        write(os.path.join(args.out, name + ".wav"), samples)
        print(f"{name}.wav  {len(samples) / SR:.2f} s")
    print(f"make-sounds: {len(names)} clips in {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()

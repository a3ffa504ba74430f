"""Placeholder sound effects and the two looping songs, synthesised as 16-bit mono 44.1 kHz.
Everything is computed from fixed seeds, so the files are the same on every build."""

import math
import random
import struct
import wave

RATE = 44100


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def osc(kind, phase):
    """phase in cycles."""
    p = phase % 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    return math.sin(2 * math.pi * p)


def tone(buf, start, dur, f0, f1=None, kind="square", vol=0.3, attack=0.004, release=None, vibrato=0.0):
    """Adds a note that glides from f0 to f1 with a short attack and a linear release."""
    f1 = f0 if f1 is None else f1
    n = int(dur * RATE)
    s0 = int(start * RATE)
    release = dur * 0.6 if release is None else release
    a_n, r_n = max(1, int(attack * RATE)), max(1, int(release * RATE))
    phase = 0.0
    if s0 + n > len(buf):
        buf.extend([0.0] * (s0 + n - len(buf)))
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * t
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 7 * i / RATE)
        phase += f / RATE
        env = min(1.0, i / a_n, (n - i) / r_n)
        buf[s0 + i] += osc(kind, phase) * vol * env


def noise(buf, start, dur, vol=0.3, seed=1, smooth=0.0, decay=True):
    r = random.Random(seed)
    n = int(dur * RATE)
    s0 = int(start * RATE)
    if s0 + n > len(buf):
        buf.extend([0.0] * (s0 + n - len(buf)))
    last = 0.0
    attack = 0.002 * RATE  # no click at the start, even at the top of a loop
    for i in range(n):
        v = r.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        env = (1 - i / n) ** 2 if decay else min(1.0, (n - i) / (0.01 * RATE))
        buf[s0 + i] += last * vol * env * min(1.0, i / attack)


def arpeggio(buf, start, notes, step, kind="square", vol=0.25, hold=None):
    for k, f in enumerate(notes):
        tone(buf, start + k * step, hold or step * 1.4, f, kind=kind, vol=vol)


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


# ---------------------------------------------------------------- effects

def effects():
    fx = {}

    b = []
    tone(b, 0, 0.035, 1400, 1100, "square", 0.25, release=0.02)
    fx["snd_boton_seleccion"] = b

    b = []
    tone(b, 0, 0.16, 320, 760, "square", 0.22, release=0.08)
    fx["snd_saltar"] = b

    b = []
    tone(b, 0, 0.14, 1100, 180, "saw", 0.22, release=0.1)
    noise(b, 0, 0.08, 0.15, seed=2)
    fx["snd_crear_bala"] = b

    b = []
    noise(b, 0, 0.25, 0.22, seed=3, smooth=0.85)
    tone(b, 0, 0.25, 500, 160, "triangle", 0.2)
    fx["snd_delizar"] = b

    b = []
    tone(b, 0, 0.06, midi(83), kind="square", vol=0.2, release=0.01)
    tone(b, 0.06, 0.16, midi(88), kind="square", vol=0.2, release=0.12)
    fx["snd_moneda"] = b

    b = []
    noise(b, 0, 0.35, 0.4, seed=4, smooth=0.6)
    tone(b, 0, 0.3, 180, 50, "square", 0.15)
    fx["snd_destruir_objeto"] = b

    b = []
    tone(b, 0, 0.12, 620, 420, "square", 0.25, release=0.02)
    tone(b, 0.12, 0.3, 400, 120, "square", 0.25)
    fx["snd_quitar_vida"] = b

    b = []
    noise(b, 0, 0.4, 0.45, seed=5, smooth=0.9)
    tone(b, 0, 0.25, 120, 40, "triangle", 0.5)
    fx["snd_canon"] = b

    b = []
    noise(b, 0, 0.08, 0.15, seed=6, smooth=0.5)
    arpeggio(b, 0.06, [midi(72), midi(76), midi(79), midi(84)], 0.07, vol=0.18)
    fx["snd_abrir_cofre"] = b

    b = []
    melody = [72, 76, 79, 84, 79, 84, 88]
    for k, n in enumerate(melody):
        length = 0.12 if k < len(melody) - 1 else 0.6
        tone(b, k * 0.12, length, midi(n), kind="square", vol=0.18, release=length * 0.5)
        tone(b, k * 0.12, length, midi(n - 12), kind="triangle", vol=0.2, release=length * 0.5)
    fx["snd_nivel_superado"] = b

    b = []
    tone(b, 0, 0.018, 2100, kind="square", vol=0.15, release=0.012)
    fx["snd_aumentar_puntaje"] = b

    b = []
    arpeggio(b, 0, [midi(76), midi(80), midi(83), midi(88)], 0.08, kind="pulse", vol=0.18)
    fx["snd_compra_exitosa"] = b

    b = []
    tone(b, 0, 0.14, 150, kind="saw", vol=0.25, release=0.02)
    tone(b, 0.16, 0.2, 110, kind="saw", vol=0.25)
    fx["snd_compra_rechazada"] = b

    b = []
    tone(b, 0, 0.08, midi(79), kind="square", vol=0.2, release=0.02)
    tone(b, 0.08, 0.12, midi(72), kind="square", vol=0.2)
    fx["snd_pausa"] = b

    b = []
    tone(b, 0, 0.12, midi(81), kind="square", vol=0.22, release=0.06)
    fx["snd_contador_pausa"] = b

    b = []
    tone(b, 0, 0.12, midi(84), kind="sine", vol=0.3, release=0.1)
    tone(b, 0.09, 0.3, midi(91), kind="sine", vol=0.25, release=0.25)
    fx["snd_mensaje_gui"] = b

    b = []
    for k, n in enumerate([67, 72, 76, 79, 76, 79, 84]):
        length = 0.1 if k < 6 else 0.45
        tone(b, k * 0.1, length, midi(n), kind="square", vol=0.17, release=length * 0.5)
    noise(b, 0, 0.2, 0.1, seed=7)
    fx["snd_mensaje_bonus"] = b

    # Four clicks in exactly half a second: each click dies away long before the next, so the
    # loop point is silent and the ticking never jumps.
    b = silence(0.5)
    for k in range(4):
        tone(b, k * 0.125, 0.03, 1800 - 200 * (k % 2), kind="square", vol=0.18, release=0.025)
    fx["snd_ruleta"] = b[: int(0.5 * RATE)]

    b = []
    arpeggio(b, 0, [midi(72), midi(76), midi(79), midi(84), midi(88)], 0.07, kind="square", vol=0.16)
    tone(b, 0.35, 0.5, midi(84), kind="triangle", vol=0.22)
    fx["snd_premio_ruleta"] = b

    b = []
    tone(b, 0, 0.04, 1300, 1600, kind="pulse", vol=0.18, release=0.03)
    fx["snd_seleccionando_skin"] = b

    b = []
    tone(b, 0, 0.05, 420, 460, kind="pulse", vol=0.2, release=0.03, vibrato=0.03)
    fx["snd_voice1"] = b

    b = []
    tone(b, 0, 0.05, 280, 250, kind="square", vol=0.2, release=0.03, vibrato=0.03)
    fx["snd_voice2"] = b

    b = []
    noise(b, 0, 0.02, 0.25, seed=8)
    tone(b, 0, 0.015, 2500, kind="square", vol=0.08)
    fx["snd_texto_pausado"] = b
    return fx


# ---------------------------------------------------------------- songs

def song(bpm, bars, chords, lead, bass_kind, lead_kind, hats, seed):
    """A loop of whole bars. Every note ends before the loop point, so playing it looped has
    no gap and no click, at any pitch."""
    beat = 60.0 / bpm
    length = int(round(bars * 4 * beat * RATE))
    buf = [0.0] * length
    for bar in range(bars):
        root = chords[bar % len(chords)]
        t0 = bar * 4 * beat
        for q in range(4):
            # Bass: root on the beat, fifth on the off-beat.
            tone(buf, t0 + q * beat, beat * 0.45, midi(root - 12), kind=bass_kind, vol=0.22, release=0.05)
            tone(buf, t0 + q * beat + beat / 2, beat * 0.4, midi(root - 5), kind=bass_kind, vol=0.16, release=0.05)
        pattern = lead[bar % len(lead)]
        step = 4 * beat / len(pattern)
        for k, n in enumerate(pattern):
            if n is not None:
                tone(buf, t0 + k * step, step * 0.9, midi(root + n), kind=lead_kind, vol=0.12,
                     release=step * 0.5, vibrato=0.004)
        if hats:
            for k in range(8):
                noise(buf, t0 + k * beat / 2, 0.03, 0.06 if k % 2 else 0.09, seed=seed + bar * 8 + k)
            noise(buf, t0, 0.09, 0.16, seed=seed + 1000 + bar, smooth=0.8)
            noise(buf, t0 + 2 * beat, 0.09, 0.16, seed=seed + 2000 + bar, smooth=0.8)
    return buf[:length]


def songs():
    # The run: a bouncy C major loop, 8 bars at 150 bpm (12.8 s).
    run = song(150, 8, [60, 60, 65, 67, 60, 57, 65, 67],
               [[12, None, 16, 19, 16, None, 12, 14], [16, 19, 24, None, 19, 16, 14, None],
                [12, 16, 19, 16, 12, None, 9, None], [14, None, 11, 7, 11, 14, 19, None]],
               "square", "pulse", True, 100)
    # The story: a gentle A minor loop, 6 bars at 90 bpm (16 s).
    story = song(90, 6, [57, 53, 60, 55, 57, 52],
                 [[12, None, 15, None, 19, None, 15, None], [12, None, 16, None, 19, None, 24, None],
                  [19, None, 16, None, 12, None, 16, None]],
                 "triangle", "triangle", False, 200)
    return {"snd_cancion_juego": run, "snd_cancion_historia": story}


def write_wav(path, samples, level=1.5):
    # One master level for every sound keeps their designed balance; only a sound that would
    # clip is turned down.
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(level, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def all_sounds():
    out = effects()
    out.update(songs())
    return out

#!/usr/bin/env python3
"""Pitch track of spoken clips, to judge how lively a voice sounds: for each clip, the range
its pitch moves over (in semitones, from the 5th to the 95th percentile of its voiced frames,
so a stray frame does not count; a frame an octave off the median is first brought back), its lowest and highest pitch and its length.

    python3 content/tools/pitch_span.py content/sounds/voice1.ogg ...

A plain autocorrelation tracker (40 ms frames every 10 ms, 75 to 500 Hz, a frame voiced when
its normalised autocorrelation peak passes 0.6, the shortest lag within 12 % of the best
peak taken so the track does not slip an octave down), on the clip resampled to 8 kHz by sox.
Needs sox only; no Python packages beyond the standard library.
"""
import array
import math
import os
import subprocess
import sys
import tempfile

RATE = 8000
FRAME, HOP = 320, 80
LO_HZ, HI_HZ = 75, 500
VOICED = 0.6


def samples(path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "x.raw")
        subprocess.check_call(["sox", path, "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed", "-t", "raw", raw])
        a = array.array("h")
        with open(raw, "rb") as f:
            a.frombytes(f.read())
    if sys.byteorder == "big":
        a.byteswap()
    return [v / 32768 for v in a]


def frame_pitch(x):
    energy = sum(v * v for v in x)
    if energy <= 0:
        return None
    best, best_lag = 0.0, None
    scores = {}
    for lag in range(RATE // HI_HZ, RATE // LO_HZ + 1):
        a, b = x[:-lag], x[lag:]
        num = sum(p * q for p, q in zip(a, b))
        den = math.sqrt(sum(p * p for p in a) * sum(q * q for q in b)) or 1
        scores[lag] = num / den
        if scores[lag] > best:
            best, best_lag = scores[lag], lag
    if best_lag is None or best < VOICED:
        return None
    # A period's multiples score nearly as well as the period: take the shortest lag that
    # scores close to the best, so the track does not slip an octave down.
    for lag in sorted(scores):
        s = scores[lag]
        if s >= 0.88 * best and s >= scores.get(lag - 1, -1) and s >= scores.get(lag + 1, -1):
            best_lag = lag
            break
    best = scores[best_lag]
    # Parabolic interpolation around the peak for a finer lag.
    l0, l1, l2 = scores.get(best_lag - 1, best), best, scores.get(best_lag + 1, best)
    d = l0 - 2 * l1 + l2
    shift = 0.5 * (l0 - l2) / d if d else 0
    return RATE / (best_lag + shift)


def track(x):
    peak = max((abs(v) for v in x), default=0)
    out = []
    for start in range(0, len(x) - FRAME, HOP):
        fr = x[start:start + FRAME]
        if max(abs(v) for v in fr) < peak * 0.06:  # about -25 dB under the clip's peak: silence
            continue
        f = frame_pitch(fr)
        if f:
            out.append(f)
    return out


def without_octave_slips(track):
    """A frame an octave off the clip's median (the tracker caught a harmonic or a
    subharmonic) is brought back by that octave."""
    mid = sorted(track)[len(track) // 2]
    out = []
    for f in track:
        while f > mid * 1.6:
            f /= 2
        while f < mid / 1.6:
            f *= 2
        out.append(f)
    return out


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, max(0, int(round(p * (len(s) - 1)))))]


def main():
    print("%-28s %7s %7s %7s %6s %5s" % ("clip", "low Hz", "high Hz", "span st", "frames", "secs"))
    for path in sys.argv[1:]:
        x = samples(path)
        f = track(x)
        if len(f) >= 3:
            f = without_octave_slips(f)
        if len(f) < 3:
            print("%-28s no voiced frames" % os.path.basename(path))
            continue
        lo, hi = percentile(f, 0.05), percentile(f, 0.95)
        print("%-28s %7.0f %7.0f %7.1f %6d %5.2f" % (os.path.basename(path), lo, hi, 12 * math.log2(hi / lo),
                                                     len(f), len(x) / RATE))


if __name__ == "__main__":
    main()

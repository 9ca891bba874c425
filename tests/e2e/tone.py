"""The tones in what the emulator played: SDL's disk audio (stereo at 44100
a second, 16-bit or 32-bit float), looked at near each pitch the DOS
stand-in plays.

python3 tone.py FILE NAME=HZ...  prints a line "NAME HZ" for each tone
found, with the pitch measured; "silence" when nothing was played, "noise"
when something was but none of the tones."""
import math
import struct
import sys

RATE = 44100
WINDOW = 8192   # 0.19 s: pitches 5.4 Hz apart are told apart
SPREAD = 0.03   # a tone is looked for within 3% of its pitch
LOUD = 200      # peak amplitude (of 32767) that counts as sound
HEARD = 0.005   # share of the window's power a tone must hold (where no
                # tone plays, a pitch holds some 0.001%)


def samples(path):
    """The file's frames, mono, on the 16-bit scale.  An emulator that asks
    SDL for 32-bit floats (dosbox-staging) gets a file of them: 16-bit
    samples read as floats are soon out of range or not numbers."""
    data = open(path, "rb").read()
    floats = struct.unpack("<%df" % (len(data) // 4), data[: len(data) // 4 * 4])
    if all(abs(x) <= 4.0 for x in floats):  # False for a NaN too
        pairs = [x * 32767 for x in floats[: len(floats) // 2 * 2]]
    else:
        frames = len(data) // 4
        pairs = struct.unpack("<%dh" % (2 * frames), data[: 4 * frames])
    return [(pairs[i] + pairs[i + 1]) / 2 for i in range(0, len(pairs), 2)]


def power(window, hz):
    """Goertzel: the power of one pitch in the window."""
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in window:
        s1, s2 = x + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2


def peak(window, hz):
    """The strongest pitch within SPREAD of hz, refined between the steps,
    and its power."""
    steps = [hz * (1 + SPREAD * (i - 15) / 15) for i in range(31)]
    powers = [power(window, f) for f in steps]
    best = max(range(len(steps)), key=lambda i: powers[i])
    if 0 < best < len(steps) - 1:
        a, b, c = (math.sqrt(p) for p in powers[best - 1 : best + 2])
        shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c else 0
        return steps[best] + shift * (steps[best + 1] - steps[best]), powers[best]
    return steps[best], powers[best]


def hann(wave, start):
    """The window at start, tapered: the tones' power stays at their pitch."""
    window = wave[start : start + WINDOW]
    n = len(window)
    return [x * (0.5 - 0.5 * math.cos(2 * math.pi * i / n)) for i, x in enumerate(window)]


def main():
    wave = samples(sys.argv[1])
    loud = [i for i, x in enumerate(wave) if abs(x) > LOUD]
    if not loud:
        print("silence")
        return
    # Five windows across the sound: a tone is one that holds in two of
    # them, so that a block the emulator dropped or repeated decides nothing,
    # and one that sounds in half of it only (the Sound Blaster's 8-bit block,
    # then its 16-bit one) is found.
    span = loud[-1] - loud[0] - WINDOW
    windows = [hann(wave, loud[0] + max(0, span * k // 6)) for k in range(1, 6)]
    found = False
    for arg in sys.argv[2:]:
        name, hz = arg.split("=")
        pitches = []
        for window in windows:
            f, p = peak(window, float(hz))
            if p > HEARD * sum(x * x for x in window) * len(window) / 2:
                pitches.append(f)
        if len(pitches) >= 2:
            print("%s %.1f" % (name, sorted(pitches)[len(pitches) // 2]))
            found = True
    if not found:
        print("noise")


if __name__ == "__main__":
    main()

"""The tones in what the emulator played: SDL's disk audio (16-bit stereo at
44100 a second), looked at near each pitch the DOS stand-in plays.

python3 tone.py FILE NAME=HZ...  prints a line "NAME HZ" for each tone
found, with the pitch measured, or "silence" when nothing was played."""
import math
import struct
import sys

RATE = 44100
WINDOW = 8192   # 0.19 s: pitches 5.4 Hz apart are told apart
SPREAD = 0.03   # a tone is looked for within 3% of its pitch
LOUD = 200      # peak amplitude (of 32767) that counts as sound
HEARD = 0.02    # share of the window's power a tone must hold


def samples(path):
    data = open(path, "rb").read()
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


def main():
    wave = samples(sys.argv[1])
    loud = [i for i, x in enumerate(wave) if abs(x) > LOUD]
    if not loud:
        print("silence")
        return
    middle = (loud[0] + loud[-1]) // 2
    window = wave[max(0, middle - WINDOW // 2) : middle + WINDOW // 2]
    # Hann: the tones' power stays at their pitch.
    n = len(window)
    window = [x * (0.5 - 0.5 * math.cos(2 * math.pi * i / n)) for i, x in enumerate(window)]
    total = sum(x * x for x in window) * n / 2
    found = False
    for arg in sys.argv[2:]:
        name, hz = arg.split("=")
        f, p = peak(window, float(hz))
        if p > HEARD * total:
            print("%s %.1f" % (name, f))
            found = True
    if not found:
        print("noise")


if __name__ == "__main__":
    main()

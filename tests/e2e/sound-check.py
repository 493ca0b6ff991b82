#!/usr/bin/env python3
"""Checks the WAV files of the sound end-to-end tests against values computed here.

    sound-check.py tones FILE SAMPLES    the tones project's file, sample for sample
    sound-check.py edges FILE SAMPLES    the edges project's file, sample for sample
    sound-check.py silence FILE SAMPLES  a file of silence
    sound-check.py window CAPTURE [EVENTS] [RENDERED]
                                          a capture of the clock project played in the window

A sample's 16-bit value is R + 256 G - 32768 of the bytes the pass writes, each byte a channel of
vec4(mod(v, 256) / 255, floor(v / 256) / 255, ...) with v = floor((0.5 + 0.5 y) x 65536), held
within 0 to 255 as an RGBA8 target holds it. Every failure prints what was expected and exits 1.
"""
import math
import struct
import sys

RATE = 44100
TRACK = 180 * RATE


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def read_wav(path, complete=True):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        fail("%s is not a WAV file" % path)
    tag, channels, rate = struct.unpack("<HHI", data[20:28])
    bits = struct.unpack("<H", data[34:36])[0]
    if (tag, channels, rate, bits) != (1, 2, RATE, 16):
        fail("%s: format %d, %d channels, %d Hz, %d bits; expected PCM stereo 44100 Hz 16-bit"
             % (path, tag, channels, rate, bits))
    if data[36:40] != b"data":
        fail("%s: no data chunk where expected" % path)
    size = struct.unpack("<I", data[40:44])[0]
    riff = struct.unpack("<I", data[4:8])[0]
    if complete and (size != len(data) - 44 or riff != len(data) - 8):
        fail("%s: header says %d data bytes (RIFF %d), the file holds %d" % (path, size, riff, len(data) - 44))
    frames = (len(data) - 44) // 4
    values = struct.unpack("<%dh" % (2 * frames), data[44:44 + 4 * frames])
    return values[0::2], values[1::2]


def packed(y):
    """The 16-bit value of y through the site's packing and an RGBA8 target."""
    v = math.floor((0.5 + 0.5 * y) * 65536.0)
    low = int(v % 256)  # GLSL's mod: v - 256 floor(v / 256), from 0 to 255
    high = min(255, max(0, math.floor(v / 256.0)))
    return low + 256 * high - 32768


def expect_length(left, samples, path):
    if len(left) != samples:
        fail("%s holds %d samples, expected %d" % (path, len(left), samples))


def check_tones(path, samples):
    # left: sin(2 pi phase), phase = ((samp % 44100) * 440 % 44100) / 44100; right: a ramp by samp.
    left, right = read_wav(path)
    expect_length(left, samples, path)
    two_pi = f32(6.2831853)
    worst = 0
    for s in range(samples):
        expected_right = packed(f32((s * 7) % 65536 / 32768.0) - 1.0) if s < TRACK else 0
        if right[s] != expected_right:
            fail("%s: right of sample %d is %d, expected %d" % (path, s, right[s], expected_right))
        if s >= TRACK:
            if left[s] != 0:
                fail("%s: sample %d past the end is %d" % (path, s, left[s]))
            continue
        phase = f32(((s % RATE) * 440 % RATE) / float(RATE))
        expected_left = packed(math.sin(f32(two_pi * phase)))
        worst = max(worst, abs(left[s] - expected_left))
        if abs(left[s] - expected_left) > 2:
            fail("%s: left of sample %d is %d, expected %d (within 2 for the driver's sine)"
                 % (path, s, left[s], expected_left))
    print("tones: %d samples as computed (sine within %d)" % (samples, worst))


# right by samp % 5: +1, 1.5 (beyond 1), -1, -1.5, and 65535/32768 - 1, the largest value.
EDGES = [packed(1.0), packed(1.5), packed(-1.0), packed(-1.5), packed(65535 / 32768.0 - 1.0)]


def check_edges(path, samples):
    # left: (time x 44100 - samp) / 64, so time in the sample's own second within a few samples.
    left, right = read_wav(path)
    expect_length(left, samples, path)
    if EDGES != [32512, 32512, -32768, -32768, 32767]:
        fail("the packing computed here is wrong: %s" % EDGES)
    for s in range(samples):
        if s >= TRACK:
            if left[s] != 0 or right[s] != 0:
                fail("%s: sample %d past the 180 s end is %d, %d, not silence" % (path, s, left[s], right[s]))
            continue
        if right[s] != EDGES[s % 5]:
            fail("%s: right of sample %d is %d, expected %d" % (path, s, right[s], EDGES[s % 5]))
        if abs(left[s]) > 2048:
            fail("%s: sample %d sees time %.1f samples away from its own" % (path, s, left[s] / 512.0))
    print("edges: %d samples as computed" % samples)


def check_silence(path, samples):
    left, right = read_wav(path)
    expect_length(left, samples, path)
    if any(left) or any(right):
        fail("%s is not silent" % path)
    print("silence: %d samples" % samples)


def clock_position(value):
    # The clock project's right channel: samp / 128 + 1 - 32768.
    return (value + 32767) * 128


def check_window(path, events="", rendered=""):
    """The capture of the clock project: left a 440 Hz sine, right the position. EVENTS, a word
    each, are what the capture must show in this order: play (sound whose position rises for at
    least 0.5 s), restart (sound again from before 0.5 s), silent (at least 0.3 s of zeros),
    later (sound again from a position at least 0.3 s past the last heard), resume (sound again
    from within 0.3 s of the last heard), tone880 (sound of 880 Hz, a live edit's)."""
    left, right = read_wav(path)
    if len(left) < RATE:
        fail("%s holds %d samples, less than a second" % (path, len(left)))
    chunk = 1024
    segments = []  # ("sound", first position, last position) or ("silent", frames)
    for i in range(0, len(left) - chunk + 1, chunk):
        l, r = left[i:i + chunk], right[i:i + chunk]
        if not any(l) and not any(r):
            if segments and segments[-1][0] == "silent":
                segments[-1] = ("silent", segments[-1][1] + chunk)
            else:
                segments.append(("silent", chunk))
            continue
        if not all(r):
            continue  # where sound starts or stops
        position = clock_position(r[chunk // 2])
        crossings = sum(1 for a, b in zip(l, l[1:]) if a < 0 <= b)
        # 1024 frames of 440 Hz cross upwards 10 times, 11 at most, of 880 Hz twice that; each of
        # the output's moves to keep up with the unpaced sink may add one.
        tone = 440 if 9 <= crossings <= 14 else 880 if 19 <= crossings <= 25 else 0
        if 15 <= crossings <= 18:
            continue  # where a live edit's new sound takes over
        if tone == 0:
            fail("%s: the sound near frame %d is no sine of 440 or 880 Hz (%d crossings in 1024 frames)"
                 % (path, i, crossings))
        # The capture's sink is not paced: the output catches up with program time by small moves.
        if segments and segments[-1][0] == "sound" and segments[-1][3] == tone and \
                -RATE // 10 <= position - segments[-1][2] < RATE // 4:
            segments[-1] = ("sound", segments[-1][1], max(position, segments[-1][2]), tone)
        else:
            segments.append(("sound", position, position, tone))
    summary = " ".join("silent(%.2fs)" % (s[1] / RATE) if s[0] == "silent" else
                       "sound(%.2f-%.2fs%s)" % (s[1] / RATE, s[2] / RATE, "" if s[3] == 440 else " 880 Hz")
                       for s in segments)
    wanted = events.split()
    at = 0
    last = None
    for event in wanted:
        while at < len(segments):
            s = segments[at]
            at += 1
            if event == "silent" and s[0] == "silent" and s[1] >= 0.3 * RATE:
                break
            if s[0] != "sound":
                continue
            heard_before = last
            last = s[2]
            if event == "play" and s[2] - s[1] >= RATE // 2:
                break
            if event == "restart" and heard_before is not None and s[1] < RATE // 2 < heard_before:
                break
            if event == "later" and heard_before is not None and s[1] >= heard_before + 0.3 * RATE:
                break
            if event == "resume" and heard_before is not None and abs(s[1] - heard_before) < 0.3 * RATE:
                break
            if event == "tone880" and s[3] == 880:
                break
        else:
            fail("%s: no %s in order %s (capture: %s)" % (path, event, " ".join(wanted), summary))
    if wanted and wanted[-1] == "silent" and segments[-1][0] != "silent":
        fail("%s: the capture does not end silent (capture: %s)" % (path, summary))
    print("window: %s" % summary)
    if rendered:
        match_rendered(left, right, rendered)


def match_rendered(left, right, path):
    """The frames heard are the rendered file's, byte for byte: the capture's stretches between
    the output's moves (and their fades) are found at their position in the file, and at least
    five of them are 2048 frames or longer."""
    file_left, file_right = read_wav(path)
    run, probe, step = 2048, 64, 256
    compared = 0
    i = 0
    while i + run <= len(left):
        l, r = left[i:i + probe], right[i:i + probe]
        found = None
        if all(r):
            guess = clock_position(r[0])
            for start in range(max(0, guess - 256), min(len(file_left) - probe, guess + 256)):
                if file_left[start] == l[0] and file_left[start:start + probe] == l and file_right[start:start + probe] == r:
                    found = start
                    break
        if found is None:
            i += step
            continue
        # As far as the capture goes on equal to the file.
        length = probe
        while i + length < len(left) and found + length < len(file_left) and \
                left[i + length] == file_left[found + length] and right[i + length] == file_right[found + length]:
            length += 1
        if length >= run:
            compared += 1
        i += max(length, step)
    if compared < 5:
        fail("only %d stretches of %d frames or more of the capture are found in %s" % (compared, run, path))
    print("window: %d stretches of %d frames or more equal to the rendered file" % (compared, run))


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "window":
        check_window(path, *sys.argv[3:5])
    elif kind in ("tones", "edges", "silence"):
        {"tones": check_tones, "edges": check_edges, "silence": check_silence}[kind](path, int(sys.argv[3]))
    else:
        fail("no such check: " + kind)


main()

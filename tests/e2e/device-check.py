#!/usr/bin/env python3
"""Checks what the program played into the fake audio system's streams (or into a capture).

    device-check.py REFERENCE FORMAT [--in-step] WAV...

REFERENCE is the ramp project's first two seconds as --sound writes them: left a 440 Hz sine by
s % 44100, right a ramp, s % 65536 - 32768. Every WAV must be in FORMAT ("RATE,BITS,CHANNELS",
BITS "float" for 32-bit float) and hold at least half a second of sound in which every frame is the
linear interpolation of the two samples around its own time, on the first two channels, with every
other channel silent. A stream's frames step by 44100 / RATE samples, so the ramp gives each frame's
place to a fraction, the sine which turn of the ramp it is on, and so the sample; where the output
moved (to keep up with program time) a new run starts, and the frames between the two runs must be
the fade from the one to the other.

--in-step: each WAV has its .times beside it (the fake's record of when each buffer plays); each
file after the first must play on from the sample that program time has reached by its start.
"""
import struct
import sys

SOURCE_RATE = 44100
# The right channel's ramp, and the track's length, in samples.
RAMP = 65536
TRACK = 180 * SOURCE_RATE
# How far program time may have wandered from the clock over a change of device (it follows the
# mean frame time, which a loaded machine makes uneven), with the output's own frame (735 samples)
# around it. A stream that starts again from 0, stands still for the gap, or goes on from where the
# last one's frames ended is seconds away.
IN_STEP_SAMPLES = int(0.3 * SOURCE_RATE)
MIN_SOUND_SECONDS = 0.5
# Where the output moves, it fades from the old place to the new over this many samples; a frame
# there is the two places' interpolations mixed in the proportion that the ramp shows, within the
# rounding of the mixture to 16 bits and of the proportion to what the ramp can show.
FADE_SAMPLES = 882
FADE_TOLERANCE = 5e-3


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def read_wav(path):
    """The file's format and its channels as lists of floats in -1..1."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail("%s is not a WAV file" % path)
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        name, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if name == b"fmt ":
            fmt = body
        elif name == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None:
        fail("%s has no fmt or data chunk" % path)
    tag, channels, rate, _, block, bits = struct.unpack("<HHIIHH", fmt[:16])
    if tag == 0xFFFE:
        bits = struct.unpack("<H", fmt[18:20])[0]
        tag = struct.unpack("<I", fmt[24:28])[0]
    width = block // channels
    frames = len(samples) // block
    if tag == 3 and width == 4:
        values = struct.unpack("<%df" % (frames * channels), samples[:frames * block])
        kind = "float"
    elif tag == 1 and width in (2, 3, 4):
        scale = float(1 << (8 * width - 1))
        if width == 3:
            values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / scale
                      for i in range(0, frames * block, 3)]
        else:
            values = [v / scale for v in struct.unpack("<%d%s" % (frames * channels, "h" if width == 2 else "i"),
                                                       samples[:frames * block])]
        kind = str(bits)
    else:
        fail("%s: format tag %d with %d-byte samples" % (path, tag, width))
    return "%d,%s,%d" % (rate, kind, channels), rate, [values[c::channels] for c in range(channels)]


def read_reference(path):
    """The sine's frames over its second, from the first two seconds of the project's sound."""
    _, rate, (left, right) = read_wav(path)
    if rate != SOURCE_RATE or len(left) != 2 * SOURCE_RATE:
        fail("%s: %d frames at %d Hz, expected two seconds at 44100 Hz" % (path, len(left), rate))
    for s, r in enumerate(right):
        if round(r * 32768) != s % RAMP - 32768:
            fail("%s: the right of frame %d is %d, not its place %d" % (path, s, round(r * 32768), s % RAMP - 32768))
    if left[SOURCE_RATE:] != left[:SOURCE_RATE]:
        fail("%s: the sine's second second is not its first" % path)
    return left[:SOURCE_RATE]


def runs(right, ratio):
    """Runs of frames [first, last] whose places on the ramp step by ratio, with each frame's place
    as measured."""
    places = [r * 32768.0 + 32768.0 for r in right]
    found, first = [], 0
    for m in range(1, len(places) + 1):
        if m < len(places) and abs((places[m] - places[m - 1]) % RAMP - ratio) < 0.05:
            continue
        if m - first >= 8:
            found.append((first, m - 1, places))
        first = m
    return found


def interpolated(sine, place):
    i = int(place + 1e-9)
    a, b = sine[i % SOURCE_RATE], sine[(i + 1) % SOURCE_RATE]
    return a + (b - a) * (place - i)


def check_file(path, expected_format, sine):
    """The frames of each run as the sine's interpolation; gives {frame: sample} of the frames
    checked, the sample as a fraction where the frame lies between two."""
    found_format, rate, channels = read_wav(path)
    if found_format != expected_format:
        fail("%s: format %s, expected %s" % (path, found_format, expected_format))
    for c in range(2, len(channels)):
        if any(channels[c]):
            fail("%s: channel %d is not silent" % (path, c))
    left, right = channels[0], channels[1]
    ratio = SOURCE_RATE / rate
    # Output frames lie at source places i + k x grid, the fractions a stream of this rate can reach.
    grid = gcd(SOURCE_RATE, rate) / rate
    # Within the device's rounding to its samples, beyond the single-precision arithmetic's.
    kind = expected_format.split(",")[1]
    tolerance = 1e-6 + (0 if kind == "float" else 0.5 / float(1 << (int(kind) - 1)))
    checked = {}
    worst = 0.0
    found = []  # (first, last, start) of each run: its frames, and the first one's sample
    for first, last, places in runs(right, ratio):
        # The run's start on the ramp, from all its frames, on the grid.
        offsets = sorted((places[m] - (m - first) * ratio - places[first] + RAMP / 2) % RAMP for m in range(first, last + 1))
        start = round((places[first] + offsets[len(offsets) // 2] - RAMP / 2) / grid) * grid % RAMP
        # Which turn of the ramp: the one whose sine the left channel holds (the ramp's and the
        # sine's periods have no common one within the track).
        probes = range(first + 1, last, max(1, (last - first) // 16))
        turn = min(range(TRACK // RAMP + 1), key=lambda k: max(
            abs(left[m] - interpolated(sine, start + k * RAMP + (m - first) * ratio)) for m in probes))
        start += turn * RAMP
        for m in range(first + 1, last):
            place = start + (m - first) * ratio
            expected = interpolated(sine, place)
            worst = max(worst, abs(left[m] - expected))
            if abs(left[m] - expected) > tolerance:
                fail("%s: frame %d at sample %.4f is %.6f, expected %.6f" % (path, m, place, left[m], expected))
            checked[m] = place
        found.append((first, last, start))
    faded, moves = check_fades(path, left, right, sine, ratio, found)
    sound = sum(1 for m in range(len(left)) if left[m] or right[m])
    if len(checked) < MIN_SOUND_SECONDS * rate:
        fail("%s: only %d frames step by %g samples as the sine's interpolation (%d of sound, %d in all)"
             % (path, len(checked), ratio, sound, len(left)))
    if len(checked) + faded < 0.95 * sound:
        fail("%s: %d of %d frames of sound are the interpolation or a fade" % (path, len(checked) + faded, sound))
    print("%s: %s, %.2f s of sound, %d frames as interpolated (within %.2g of full scale), %d moves faded"
          % (path, found_format, sound / rate, len(checked), worst, moves))
    return rate, checked


def ramp(place):
    """The right channel at a sample, or between two."""
    return ((place % RAMP) - RAMP / 2) / 32768.0


def check_fades(path, left, right, sine, ratio, found):
    """The frames between two runs that are no further apart than a fade, checked as the fade
    from the one's place to the other's; gives how many frames are that fade, and how many fades
    there are."""
    most = int(FADE_SAMPLES / ratio) + 4
    faded = moves = 0
    for (first_a, last_a, start_a), (first_b, _, start_b) in zip(found, found[1:]):
        if first_b - last_a - 1 > most:
            continue
        moves += 1
        for m in range(last_a + 1, first_b):
            place_a = start_a + (m - first_a) * ratio
            place_b = start_b + (m - first_b) * ratio
            if place_a % RAMP > RAMP - 1 or place_b % RAMP > RAMP - 1:
                continue  # between the ramp's top and its bottom
            ramp_a, ramp_b = ramp(place_a), ramp(place_b)
            if abs(ramp_b - ramp_a) < 0.01:
                break  # the ramp cannot tell the proportion
            share = (right[m] - ramp_a) / (ramp_b - ramp_a)
            expected = interpolated(sine, place_a) * (1 - share) + interpolated(sine, place_b) * share
            # Not a mixture where one place had no sound made in time: such frames count as
            # neither.
            if -0.01 <= share <= 1.01 and abs(left[m] - expected) <= FADE_TOLERANCE:
                faded += 1
    return faded, moves


def gcd(a, b):
    while b:
        a, b = b, a % b
    return a


def buffer_offsets(path, checked):
    """(milliseconds, offset) for each buffer whose first frame was checked, in the order they play:
    the offset is the buffer's sample less its time in samples."""
    found = []
    for line in open(path[:-len(".wav")] + ".times"):
        frame, ms = line.split()
        if int(frame) in checked:
            found.append((float(ms), checked[int(frame)] - float(ms) * SOURCE_RATE / 1000.0))
    if not found:
        fail("%s: no buffer's first frame was checked" % path)
    return sorted(found)


def check_in_step(files):
    """Each stream after the first plays on from the sample that the one before it would have
    played by then: the offset between sample and time goes on across the change. Program time
    follows the mean frame time, not the clock, so the offset wanders within a stream; only its
    continuity across the change is checked."""
    previous = None
    for path, _, checked in files:
        offsets = buffer_offsets(path, checked)
        wander = max(o for _, o in offsets) - min(o for _, o in offsets)
        print("%s: %d buffers, the offset to the clock within %.0f samples" % (path, len(offsets), wander))
        if previous is not None:
            gap = offsets[0][0] - previous[1][0]
            jump = offsets[0][1] - previous[1][1]
            if gap < 0:
                fail("%s plays from %.0f ms, before %s ended (%.0f ms)" % (path, offsets[0][0], previous[0], previous[1][0]))
            if abs(jump) > IN_STEP_SAMPLES:
                fail("%s starts %.0f samples away from where %s would be %.0f ms later"
                     % (path, jump, previous[0], gap))
            print("%s: plays on %.0f ms after %s, %+.0f samples from its place by then" % (path, gap, previous[0], jump))
        previous = (path, offsets[-1])


def main():
    args = sys.argv[1:]
    if len(args) < 3:
        fail(__doc__)
    reference, expected_format, rest = read_reference(args[0]), args[1], args[2:]
    in_step = rest[0] == "--in-step"
    if in_step:
        rest = rest[1:]
    files = [(path,) + check_file(path, expected_format, reference) for path in rest]
    if in_step:
        check_in_step(files)


main()

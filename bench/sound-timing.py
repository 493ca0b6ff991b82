"""Reads what bench/sound-timing-bench.sh recorded and prints its figures.

The recording is the null sink's monitor, 44,100 Hz 16-bit stereo, whose every sample names the
program sample it is: the bench's sound pass writes samp % 32768 left and 1 + samp / 32768 right,
and silence is 0 in both. Beside it, STAMPS holds a line "WALL BYTES" for every read of the
recording (the system's clock, the bytes read so far), from which the wall-clock time at which
each recorded sample reached the monitor follows: no sample arrives before the sink has taken
it, so the earliest of the reads bounds that moment, within the recorder's own delivery.

    sound-timing.py first RAW STAMPS LAUNCH
        seconds from LAUNCH (the system's clock) to the first sample that is not silence
    sound-timing.py session RAW STAMPS FRAMES JSON
        the sound against the picture over one session of SoundTimingDemo (FRAMES is its
        output), printed and written to JSON
    sound-timing.py summary JSON...
        the medians of the sessions' figures
"""

import array
import bisect
import json
import statistics
import sys

rate = 44100
step = 1.0 / 60.0
# After an event, the device's buffer still plays what it held before: the figures of a stretch
# start this long after its event.
settle = 0.1


def recording(raw, stamps):
    """The program sample of every recorded sample (None for silence), and the moment the
    first of them reached the monitor, by the system's clock."""
    pcm = array.array("h")
    with open(raw, "rb") as f:
        data = f.read()
    # A read cut short by the recorder's end holds part of a sample.
    pcm.frombytes(data[: len(data) // 4 * 4])
    left, right = pcm[0::2], pcm[1::2]
    labels = [None if r == 0 and l == 0 else l + 32768 * (r - 1) for l, r in zip(left, right)]
    start = None
    with open(stamps) as f:
        for line in f:
            wall, count = line.split()
            moment = float(wall) - (int(count) // 4 - 1) / rate
            start = moment if start is None else min(start, moment)
    return labels, start


class Picture:
    """Program time as the window showed it: a frame's time, running on by the clock for up to
    one update step after the frame drew it (the next step's frame shows the next), standing
    still while paused."""

    def __init__(self, frames):
        self.frames = []
        with open(frames) as f:
            for line in f:
                wall, time, paused, width = line.split()
                self.frames.append((float(wall), float(time), paused == "1", int(width)))
        self.walls = [frame[0] for frame in self.frames]

    def time(self, wall):
        i = bisect.bisect_right(self.walls, wall) - 1
        if i < 0:
            return None
        frame_wall, time, paused, _ = self.frames[i]
        return time if paused else time + min(wall - frame_wall, step)

    def events(self):
        """(wall, name) of every restart, pause, resume, full screen and back."""
        found = []
        for before, frame in zip(self.frames, self.frames[1:]):
            if frame[1] < before[1]:
                found.append((frame[0], "restart"))
            if frame[2] != before[2]:
                found.append((frame[0], "pause" if frame[2] else "resume"))
            if frame[3] != before[3]:
                found.append((frame[0], "full screen" if frame[3] > before[3] else "back"))
        return found


def first(raw, stamps, launch):
    labels, start = recording(raw, stamps)
    for j, label in enumerate(labels):
        if label is not None:
            print("%.3f" % (start + j / rate - float(launch)))
            return
    print("none")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def session(raw, stamps, frames, out):
    labels, start = recording(raw, stamps)
    picture = Picture(frames)
    events = picture.events()
    first_frame = picture.walls[0]
    bounds = [(first_frame, "start")] + events + [(picture.walls[-1], "end")]

    # Every 10 ms of the recording: how late the sample reaching the sink is against the
    # picture's program time then (positive: the sound lags the picture), in ms.
    offsets = []
    for j in range(0, len(labels), rate // 100):
        wall = start + j / rate
        time = picture.time(wall)
        if labels[j] is not None and time is not None:
            offsets.append((wall, (time - labels[j] / rate) * 1000.0))
    # Where the sound jumps: a sample that is not the one after the sample before it.
    jumps = []
    for j in range(1, len(labels)):
        if labels[j] is not None and labels[j - 1] is not None and labels[j] != labels[j - 1] + 1:
            jumps.append((start + j / rate, labels[j] - labels[j - 1] - 1))

    def heard(j):
        return start + j / rate

    figures = {"stretches": []}
    for (begin, name), (end, _) in zip(bounds, bounds[1:]):
        stretch = {"name": name, "seconds": end - begin}
        inside = [o for w, o in offsets if begin + settle <= w < end]
        if name == "pause":
            # Samples reaching the sink after the pause had settled: the sound should be silent.
            stretch["heard"] = sum(1 for j, label in enumerate(labels)
                                   if label is not None and begin + settle <= heard(j) < end)
        elif inside:
            stretch["median"] = statistics.median(inside)
            stretch["low"] = percentile(inside, 0.05)
            stretch["high"] = percentile(inside, 0.95)
            stretch["jumps"] = sum(1 for w, _ in jumps if begin + settle <= w < end)
        # The first sample heard after the event, and the program sample of the picture then.
        for j in range(int((begin - start) * rate), len(labels)):
            if j >= 0 and labels[j] is not None and heard(j) >= begin + (settle if name != "start" else 0):
                time = picture.time(heard(j))
                stretch["first"] = labels[j]
                stretch["first picture"] = round(time * rate) if time is not None else None
                stretch["first lag"] = (time - labels[j] / rate) * 1000.0 if time is not None else None
                break
        figures["stretches"].append(stretch)

    # Drift: the last stretch (30 s or more of playing), the offset's trend over 30 s, and the
    # picture's own program time against the clock over it.
    last_begin = bounds[-2][0] + settle
    last = [(w, o) for w, o in offsets if w >= last_begin]
    if len(last) > 2:
        mean_w = statistics.fmean(w for w, _ in last)
        mean_o = statistics.fmean(o for _, o in last)
        slope = sum((w - mean_w) * (o - mean_o) for w, o in last) / sum((w - mean_w) ** 2 for w, _ in last)
        figures["drift"] = slope * 30.0
    inside = [frame for frame in picture.frames if frame[0] >= last_begin]
    if len(inside) > 1:
        span = inside[-1][0] - inside[0][0]
        figures["clock drift"] = ((inside[-1][1] - inside[0][1]) - span) * 1000.0 * 30.0 / span
        figures["last seconds"] = span
        figures["jumps per second"] = sum(1 for w, _ in jumps if w >= last_begin) / span
        sizes = [abs(size) for w, size in jumps if w >= last_begin]
        figures["median jump"] = statistics.median(sizes) if sizes else 0
    all_offsets = [o for _, o in offsets]
    figures["median"] = statistics.median(all_offsets) if all_offsets else None

    with open(out, "w") as f:
        json.dump(figures, f)
    for stretch in figures["stretches"]:
        print("  " + describe(stretch))
    print("  the last %.1f s: drift of the lag over 30 s %+.1f ms; program time against the clock %+.1f ms "
          "per 30 s; %.2f jumps a second, median %d samples"
          % (figures.get("last seconds", 0), figures.get("drift", 0), figures.get("clock drift", 0),
             figures.get("jumps per second", 0), figures.get("median jump", 0)))


def describe(stretch):
    text = "%-11s %5.1f s:" % (stretch["name"], stretch["seconds"])
    if "heard" in stretch:
        text += " %d samples heard while paused" % stretch["heard"]
    if "median" in stretch:
        text += " lag median %+.1f ms (5%% %+.1f, 95%% %+.1f), %d jumps" % (
            stretch["median"], stretch["low"], stretch["high"], stretch["jumps"])
    if stretch.get("first lag") is not None:
        text += "; first sample heard %d, picture's %d (%+.1f ms)" % (
            stretch["first"], stretch["first picture"], stretch["first lag"])
    return text


def summary(paths):
    sessions = [json.load(open(path)) for path in paths]
    names = [stretch["name"] for stretch in sessions[0]["stretches"]]
    print("medians of %d sessions (lag: how late the sample reaching the sink is against the picture's "
          "program time, in ms; positive: the sound lags):" % len(sessions))
    for i, name in enumerate(names):
        stretches = [s["stretches"][i] for s in sessions if i < len(s["stretches"]) and s["stretches"][i]["name"] == name]
        merged = {"name": name, "seconds": statistics.median(s["seconds"] for s in stretches)}
        for key in ("heard", "median", "low", "high", "jumps", "first lag", "first", "first picture"):
            values = [s[key] for s in stretches if s.get(key) is not None]
            if values:
                merged[key] = statistics.median(values)
        print("  " + describe(merged))
    for key, text in (("drift", "drift of the lag over 30 s, ms"),
                      ("clock drift", "program time against the clock over 30 s, ms"),
                      ("jumps per second", "jumps a second while playing"),
                      ("median jump", "median jump, samples")):
        values = [s[key] for s in sessions if key in s]
        if values:
            print("  %s: %.2f (%s)" % (text, statistics.median(values), " ".join("%.2f" % v for v in values)))


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "first":
        first(*arguments)
    elif command == "session":
        session(*arguments)
    else:
        summary(arguments)

"""Reads what bench/sound-timing-bench.sh recorded and prints its figures.

The recording is the null sink's monitor, 44,100 Hz 16-bit stereo, whose every sample names the
program sample it is: the bench's sound pass writes samp % 32768 left and 1 + samp / 32768 right,
and silence is 0 in both. Beside it, STAMPS holds a line "WALL BYTES" for every read of the
recording (the system's clock, the bytes read so far), from which the wall-clock time at which
each recorded sample reached the monitor follows (recording below).

    sound-timing.py first RAW STAMPS LAUNCH
        seconds from LAUNCH (the system's clock) to the first sample that is not silence
    sound-timing.py session RAW STAMPS FRAMES JSON
        the sound against the picture over one session of SoundTimingDemo (FRAMES is its
        output), printed and written to JSON
    sound-timing.py latency RAW STAMPS LOG
        milliseconds from the moment a plain WASAPI client's clock says a sample plays to the
        moment it reaches the sink (LOG is SinkLatencyClient's output)
    sound-timing.py summary LATENCY JSON...
        the medians of the sessions' figures, and their lags beyond LATENCY (ms: the sink's, as
        the latency command found it)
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


class Timeline:
    """When recorded samples reached the monitor, by the system's clock: the first at start,
    each next one a period later."""

    def __init__(self, start, period):
        self.start, self.period = start, period

    def wall(self, j):
        return self.start + j * self.period

    def index(self, wall):
        return int(round((wall - self.start) / self.period))


def line(points):
    """The least-squares line through (x, y) points: a point on it and its slope."""
    mean_x = statistics.fmean(x for x, _ in points)
    mean_y = statistics.fmean(y for _, y in points)
    slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x, _ in points)
    return mean_x, mean_y, slope


def recording(raw, stamps, begin=None, end=None):
    """The program sample of every recorded sample (None for silence), and the Timeline of
    their arrival at the monitor (None before the first read between begin and end).

    Each read bounds the moment of its last sample from above. The sink keeps its own clock,
    which may stray from the system's by some parts in a million, and takes its clients'
    samples further ahead when they change (the program's stream starts or ends): so the bound
    is the line through the earliest read of every second between begin and end (the
    program's first and last frame), not the earliest of all."""
    pcm = array.array("h")
    with open(raw, "rb") as f:
        data = f.read()
    # A read cut short by the recorder's end holds part of a sample.
    pcm.frombytes(data[: len(data) // 4 * 4])
    left, right = pcm[0::2], pcm[1::2]
    labels = [None if r == 0 and l == 0 else l + 32768 * (r - 1) for l, r in zip(left, right)]
    earliest = {}
    with open(stamps) as f:
        for read in f:
            wall, count = float(read.split()[0]), int(read.split()[1]) // 4 - 1
            if (begin is None or wall >= begin) and (end is None or wall <= end):
                moment = wall - count / rate
                second = int(wall)
                if second not in earliest or moment < earliest[second][1]:
                    earliest[second] = (count, moment)
    points = list(earliest.values())
    if not points:
        return labels, None
    if len(points) < 3:
        return labels, Timeline(min(moment for _, moment in points), 1.0 / rate)
    mean_n, mean_m, slope = line(points)
    return labels, Timeline(mean_m - slope * mean_n, slope + 1.0 / rate)


class Picture:
    """Program time as the window showed it: a frame's time, running on by the clock for up to
    one update step after the frame drew it (the next step's frame shows the next), standing
    still while paused."""

    def __init__(self, frames):
        self.frames = []
        with open(frames) as f:
            for frame in f:
                wall, time, paused, width = frame.split()
                self.frames.append((float(wall), float(time), paused == "1", int(width)))
        self.walls = [frame[0] for frame in self.frames]

    def time(self, wall):
        i = bisect.bisect_right(self.walls, wall) - 1
        if i < 0:
            return None
        frame_wall, time, paused, _ = self.frames[i]
        return time if paused else time + min(wall - frame_wall, step)

    def events(self):
        """(wall, name) of every restart, pause, resume, full screen and back. The window
        manager passes through sizes on the way back from full screen: a change of width within
        half a second of the one before is part of it."""
        found = []
        resized = None  # the frame before the last change of width began
        for before, frame in zip(self.frames, self.frames[1:]):
            if frame[1] < before[1]:
                found.append((frame[0], "restart"))
            if frame[2] != before[2]:
                found.append((frame[0], "pause" if frame[2] else "resume"))
            if frame[3] != before[3]:
                if resized is not None and frame[0] - found[-1][0] < 0.5 and found[-1][1] in ("full screen", "back"):
                    found[-1] = (found[-1][0], "full screen" if frame[3] > resized[3] else "back")
                else:
                    resized = before
                    found.append((frame[0], "full screen" if frame[3] > before[3] else "back"))
        return found


def first(raw, stamps, launch):
    labels, timeline = recording(raw, stamps, float(launch))
    for j, label in enumerate(labels if timeline else []):
        if label is not None:
            print("%.3f" % (timeline.wall(j) - float(launch)))
            return
    print("none")


def latency(raw, stamps, log):
    """Milliseconds from the moment a plain WASAPI client's clock says a sample plays to the
    moment it reaches the sink (SinkLatencyClient's output in LOG)."""
    reports = [report.split() for report in open(log)]
    labels, timeline = recording(raw, stamps, float(reports[0][0]), float(reports[-1][0]))
    late = []
    for wall, position in reports:
        j = timeline.index(float(wall))
        if 0 <= j < len(labels) and labels[j] is not None:
            late.append((float(position) - labels[j]) * 1000.0 / rate)
    print("%.1f" % statistics.median(late) if late else "none")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def moves(labels, timeline):
    """(wall, samples) of every move of the sound: from a sample that is not followed by the one
    after it, through the fade from the old place to the new (samples that are a mixture of both),
    to where a run of samples that follow one another begins again."""
    settled = 64
    found = []
    j = 1
    while j < len(labels):
        if labels[j] is None or labels[j - 1] is None or labels[j] == labels[j - 1] + 1:
            j += 1
            continue
        before, run, k = j - 1, 0, j
        while k < len(labels) and run < settled:
            run = run + 1 if labels[k] is not None and labels[k - 1] is not None and labels[k] == labels[k - 1] + 1 else 0
            k += 1
        after = k - settled
        if labels[after] is not None:
            found.append((timeline.wall(j), labels[after] - labels[before] - (after - before)))
        j = k
    return found


def session(raw, stamps, frames, out):
    picture = Picture(frames)
    labels, timeline = recording(raw, stamps, picture.walls[0], picture.walls[-1])
    events = picture.events()
    first_frame = picture.walls[0]
    bounds = [(first_frame, "start")] + events + [(picture.walls[-1], "end")]

    # Every 10 ms of the recording: how late the sample reaching the sink is against the
    # picture's program time then (positive: the sound lags the picture), in ms.
    offsets = []
    for j in range(0, len(labels), rate // 100):
        wall = timeline.wall(j)
        time = picture.time(wall)
        if labels[j] is not None and time is not None:
            offsets.append((wall, (time - labels[j] / rate) * 1000.0))
    shifts = moves(labels, timeline)

    heard = timeline.wall
    figures = {"stretches": []}
    for (begin, name), (end, _) in zip(bounds, bounds[1:]):
        stretch = {"name": name, "seconds": end - begin}
        inside = [o for w, o in offsets if begin + settle <= w < end]
        if name == "pause":
            # Samples reaching the sink after the pause had settled: the sound should be silent.
            stretch["heard"] = sum(1 for j, label in enumerate(labels)
                                   if label is not None and begin + settle <= heard(j) < end)
            # The last sample heard before the silence, against the sample the picture stopped at.
            heard_then = [j for j in range(max(0, timeline.index(begin - settle)), min(len(labels), timeline.index(end)))
                          if labels[j] is not None]
            if heard_then:
                stretch["last"] = labels[heard_then[-1]]
                stretch["last picture"] = round(picture.time(begin) * rate)
            figures["stretches"].append(stretch)
            continue
        if inside:
            stretch["median"] = statistics.median(inside)
            stretch["low"] = percentile(inside, 0.05)
            stretch["high"] = percentile(inside, 0.95)
            stretch["moves"] = sum(1 for w, _ in shifts if begin + settle <= w < end)
        # The first sample heard after the event, and the program sample of the picture then: at
        # once where silence came before, else once what the device held has played.
        after = begin + (0 if name in ("start", "resume") else settle)
        for j in range(max(0, timeline.index(begin)), len(labels)):
            if labels[j] is not None and heard(j) >= after:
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
        figures["drift"] = line(last)[2] * 30.0
    inside = [frame for frame in picture.frames if frame[0] >= last_begin]
    if len(inside) > 1:
        span = inside[-1][0] - inside[0][0]
        figures["clock drift"] = ((inside[-1][1] - inside[0][1]) - span) * 1000.0 * 30.0 / span
        figures["last seconds"] = span
        figures["moves per second"] = sum(1 for w, _ in shifts if w >= last_begin) / span
        sizes = [abs(size) for w, size in shifts if w >= last_begin]
        figures["median move"] = statistics.median(sizes) if sizes else 0

    with open(out, "w") as f:
        json.dump(figures, f)
    for stretch in figures["stretches"]:
        print("  " + describe(stretch))
    print("  the last %.1f s: drift of the lag over 30 s %+.1f ms; program time against the clock %+.1f ms "
          "per 30 s; %.2f moves a second, median %d samples"
          % (figures.get("last seconds", 0), figures.get("drift", 0), figures.get("clock drift", 0),
             figures.get("moves per second", 0), figures.get("median move", 0)))


def describe(stretch, latency=None):
    text = "%-11s %5.1f s:" % (stretch["name"], stretch["seconds"])
    if "heard" in stretch:
        text += " %d samples heard while paused" % stretch["heard"]
    if "median" in stretch:
        text += " lag median %+.1f ms (5%% %+.1f, 95%% %+.1f), %d moves" % (
            stretch["median"], stretch["low"], stretch["high"], stretch["moves"])
        if latency is not None:
            text += "; beyond the sink's latency %+.1f ms" % (stretch["median"] - latency)
    if stretch.get("last") is not None:
        text += "; last sample heard %d, the picture stopped at %d" % (stretch["last"], stretch["last picture"])
    if stretch.get("first lag") is not None:
        text += "; first sample heard %d, picture's %d (%+.1f ms)" % (
            stretch["first"], stretch["first picture"], stretch["first lag"])
    return text


def summary(latency, paths):
    latency = float(latency)
    sessions = [json.load(open(path)) for path in paths]
    names = [stretch["name"] for stretch in sessions[0]["stretches"]]
    print("medians of %d sessions (lag: how late the sample reaching the sink is against the picture's "
          "program time, in ms; positive: the sound lags):" % len(sessions))
    for i, name in enumerate(names):
        stretches = [s["stretches"][i] for s in sessions if i < len(s["stretches"]) and s["stretches"][i]["name"] == name]
        merged = {"name": name, "seconds": statistics.median(s["seconds"] for s in stretches)}
        for key in ("heard", "last", "last picture", "median", "low", "high", "moves", "first lag", "first",
                    "first picture"):
            values = [s[key] for s in stretches if s.get(key) is not None]
            if values:
                merged[key] = statistics.median(values)
        print("  " + describe(merged, latency))
    for key, text in (("drift", "drift of the lag over 30 s, ms"),
                      ("clock drift", "program time against the clock over 30 s, ms"),
                      ("moves per second", "moves of the sound a second while playing"),
                      ("median move", "median move, samples")):
        values = [s[key] for s in sessions if key in s]
        if values:
            print("  %s: %.2f (%s)" % (text, statistics.median(values), " ".join("%.2f" % v for v in values)))


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "first":
        first(*arguments)
    elif command == "session":
        session(*arguments)
    elif command == "latency":
        latency(*arguments)
    else:
        summary(arguments[0], arguments[1:])

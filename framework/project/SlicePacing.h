#pragma once

namespace tovrel {

// Pays for work done in slices between the frames out of a share of each frame's time: a slice
// is drawn once the time given and saved up covers what the last slices took, so that however
// slow the work, it costs the frames about the share given on average. A program's first slice
// is drawn at once and neither paid for nor measured, since the driver compiles the program
// then, which can take longer than many slices.
class SlicePacing {
public:
    // Slices of `sliceRows` rows; at most `maxCredit` seconds saved up or owed, unless one slice
    // costs more.
    SlicePacing(int sliceRows, double maxCredit) : sliceRows(sliceRows), maxCredit(maxCredit) {}

    // The next slice is the first of a new program.
    void newProgram() { compiled = false; }
    // Nothing waits to be drawn: no more time is saved up than one slice takes, so that work
    // coming again brings no burst of slices.
    void idle();
    // Gives `seconds` more for slices; returns how many rows to draw now (0 for none).
    int rowsNow(double seconds);
    // `rows` rows were drawn in `spent` seconds.
    void drawn(int rows, double spent);

private:
    double limit() const { return secondsPerSlice > maxCredit ? secondsPerSlice : maxCredit; }

    const int sliceRows;
    const double maxCredit;
    bool compiled = false;
    double secondsPerSlice = 0.0; // the last slices' time, smoothed; 0 before the first measured
    double credit = 0.0;          // time given and not spent yet; below 0 when overspent
};

} // namespace tovrel

#include "project/SlicePacing.h"

#include <algorithm>

namespace tovrel {

void SlicePacing::idle()
{
    credit = std::min(credit, secondsPerSlice);
}

int SlicePacing::rowsNow(double seconds)
{
    if (!compiled)
        return sliceRows;
    credit = std::min(credit + seconds, limit());
    if (secondsPerSlice <= 0.0)
        return sliceRows;
    if (credit < secondsPerSlice)
        return 0;
    return sliceRows * static_cast<int>(credit / secondsPerSlice);
}

void SlicePacing::drawn(int rows, double spent)
{
    if (!compiled) {
        compiled = true;
        return;
    }
    // A slice that took more than was saved is paid back by the next frames.
    credit = std::max(-limit(), credit - spent);
    // A short slice (at a block's end, before rows drawn already) costs about a whole one.
    const double slice = rows >= sliceRows ? spent * sliceRows / rows : spent;
    secondsPerSlice = secondsPerSlice > 0.0 ? 0.75 * secondsPerSlice + 0.25 * slice : slice;
}

} // namespace tovrel

#pragma once

// The benchmark programs replace the global operator new with one that counts every allocation
// of the process, so that a benchmark can tell how many a frame makes.
long allocationsSoFar();

#pragma once

// The multisampled pixel format for the main window, chosen by the driver through
// wglChoosePixelFormatARB on a dummy GL window: coverage sampling (CSAA) where the driver lists
// both GL_NV_multisample_coverage and WGL_NV_multisample_coverage, plain multisampling otherwise.
// Pixel-format indices are numbered per display device, so the index found there is valid for
// the main window. Both answer 0 when nothing was found; nothing is reported or thrown.

namespace tovrel {

// The best mode available: 16xQ, 8xQ, 16x or 8x CSAA, or else the highest of 16, 8, 4, 2 and 1
// samples.
int chooseBestMultisampleFormat();

// `samples` samples asked for. With CSAA the count chooses only the colour samples: 4 below 8,
// otherwise 8, each tried with 16 and then 8 coverage samples.
int chooseMultisampleFormat(int samples);

} // namespace tovrel

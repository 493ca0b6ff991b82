#include "audio/Fft.h"

#include <cmath>
#include <utility>

namespace tovrel {

Fft::Fft(int size) : size_(size), reversed_(static_cast<std::size_t>(size)), twiddle_(static_cast<std::size_t>(size / 2))
{
    int bits = 0;
    while ((1 << bits) < size)
        ++bits;
    for (int i = 0; i < size; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed_[static_cast<std::size_t>(i)] = r;
    }
    // In double, so that every factor is the float nearest to its value.
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < size / 2; ++k) {
        const double angle = -2.0 * pi * k / size;
        twiddle_[static_cast<std::size_t>(k)] =
            std::complex<float>(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    }
}

void Fft::transform(std::complex<float>* data) const
{
    for (int i = 0; i < size_; ++i) {
        const int r = reversed_[static_cast<std::size_t>(i)];
        if (r > i)
            std::swap(data[i], data[r]);
    }
    // Butterflies of spans 2, 4, ... size: each combines two transforms of half the span. The
    // products are written out on the parts, since std::complex's operator* checks for infinities
    // in a library call.
    for (int span = 2; span <= size_; span *= 2) {
        const int half = span / 2;
        const int step = size_ / span;
        for (int start = 0; start < size_; start += span) {
            for (int j = 0; j < half; ++j) {
                const std::complex<float> w = twiddle_[static_cast<std::size_t>(j * step)];
                std::complex<float>& a = data[start + j];
                std::complex<float>& b = data[start + j + half];
                const float re = b.real() * w.real() - b.imag() * w.imag();
                const float im = b.real() * w.imag() + b.imag() * w.real();
                b = std::complex<float>(a.real() - re, a.imag() - im);
                a = std::complex<float>(a.real() + re, a.imag() + im);
            }
        }
    }
}

} // namespace tovrel

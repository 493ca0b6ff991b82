#pragma once

#include <complex>
#include <vector>

namespace tovrel {

// A complex discrete Fourier transform of a power-of-two size, radix 2, in place:
// X[k] = sum over n of x[n] exp(-2 pi i k n / size). The twiddle factors and the bit-reversed
// order are made once, in the constructor, so that a transform allocates nothing.
class Fft {
public:
    // `size` a power of two, at least 2.
    explicit Fft(int size);

    int size() const { return size_; }
    // Transforms `data`, size() values, in place.
    void transform(std::complex<float>* data) const;

private:
    int size_;
    std::vector<int> reversed_;               // each index's bits in reverse order
    std::vector<std::complex<float>> twiddle_; // exp(-2 pi i k / size) for k below size / 2
};

} // namespace tovrel

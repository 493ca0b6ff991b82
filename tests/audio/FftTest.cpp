// The transform against the definition, X[k] = sum x[n] exp(-2 pi i k n / N), computed directly
// in double precision.

#include "audio/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace tovrel;

namespace {

// Sums every term straight from the definition, in n x n steps, as the reference for the
// transform. The exponential repeats every n steps of k x j, so the product is reduced modulo n
// first: with n = 8, k = 3 and j = 5, 15 becomes 7, and the angle stays below one turn, where it
// is most precise.
std::vector<std::complex<double>> directDft(const std::vector<std::complex<float>>& x)
{
    const std::size_t n = x.size();
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            out[k] += std::complex<double>(x[j]) * std::polar(1.0, -2.0 * pi * static_cast<double>(k * j % n) / n);
    return out;
}

class FftSizes : public testing::TestWithParam<int> {};

TEST_P(FftSizes, EqualsTheDirectTransform)
{
    const int size = GetParam();
    // Seeded with the size, so a failure at one size comes back with the same input on the next
    // run.
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<std::complex<float>> data(static_cast<std::size_t>(size));
    for (std::complex<float>& x : data)
        x = std::complex<float>(value(random), value(random));
    // Must be computed before the transform, which works in place and overwrites the input.
    const std::vector<std::complex<double>> expected = directDft(data);

    Fft(size).transform(data.data());
    // Float rounding grows with log2(size) stages of sums of up to `size` terms.
    const double tolerance = 1e-5 * size;
    for (int k = 0; k < size; ++k) {
        EXPECT_NEAR(data[static_cast<std::size_t>(k)].real(), expected[static_cast<std::size_t>(k)].real(), tolerance) << "bin " << k;
        EXPECT_NEAR(data[static_cast<std::size_t>(k)].imag(), expected[static_cast<std::size_t>(k)].imag(), tolerance) << "bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftSizes, testing::Values(2, 4, 8, 64, 512, 2048));

// A real cosine is half the sum of two opposite exponentials, so bins 5 and 2048 - 5 = 2043 each
// get a magnitude of 2048 / 2 = 1024 and the others stay near 0.
TEST(Fft, ACosineOfBinFiveIsAllInBinsFiveAndItsMirror)
{
    const int size = 2048;
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<float>> data(size);
    for (int n = 0; n < size; ++n)
        data[static_cast<std::size_t>(n)] = static_cast<float>(std::cos(2.0 * pi * 5 * n / size));
    Fft(size).transform(data.data());
    for (int k = 0; k < size; ++k) {
        const double expected = k == 5 || k == size - 5 ? size / 2.0 : 0.0;
        EXPECT_NEAR(std::abs(data[static_cast<std::size_t>(k)]), expected, 0.02) << "bin " << k;
    }
}

} // namespace

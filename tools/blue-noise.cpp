// Makes the stand-in for the web playgrounds' Blue Noise texture: a 1024 x 1024 RGBA PNG of 8 bits
// a channel whose four channels are each a blue-noise threshold map of their own, made with
// Ulichney's void-and-cluster method ("The void-and-cluster method for dither array generation",
// R. Ulichney, Proc. SPIE 1913, 1993):
//
// - Every pixel of a binary pattern on a torus has an energy: the sum, over the pattern's ones, of
//   a Gaussian of their distance (sigma 1.5). The tightest cluster is the one of highest energy,
//   the largest void the zero of lowest energy.
// - A prototype: a tenth of the pixels set at random, then the tightest cluster moved into the
//   largest void until the one removed is the one put back, which spreads them evenly.
// - Ranks: the prototype's ones are taken away tightest cluster first, ranked from its count down
//   to 0; then, from the prototype again, zeros are filled largest void first, ranked upwards to
//   the last pixel. (Ulichney's third phase looks for the tightest cluster of zeros once they are
//   the minority; with the whole kernel summed, a zero's energy of zeros is a constant less its
//   energy of ones, so it is the same largest void.)
// - A pixel's value is its rank scaled to 0 to 255: each value is held by 4096 pixels.
//
// The Gaussian is cut off at 7 pixels, where it is below 2e-5 of its peak. The largest and
// smallest energies are kept for blocks of 32 x 32 pixels, and only the blocks that a change
// touches are searched again. The channels are made side by side, each from a seed of its own, so
// the same command makes the same file every time.
//
//     g++ -O2 -std=c++17 -pthread tools/blue-noise.cpp -o blue-noise && ./blue-noise OUT.png
// (tools/make-blue-noise.sh does that and writes Content/Media/blue-noise.png.)

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

const int side = 1024;
const int pixels = side * side;
const double sigma = 1.5;
const int reach = 7;
const int blockSide = 32;
const int blocksPerRow = side / blockSide;
const int channels = 4;

class VoidAndCluster {
public:
    VoidAndCluster()
        : energy(pixels, 0.0),
          ones(pixels, 0),
          blocks(blocksPerRow * blocksPerRow)
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                kernel.push_back(std::exp(-(dx * dx + dy * dy) / (2.0 * sigma * sigma)));
    }

    // The rank of each pixel, 0 to pixels - 1.
    std::vector<int> ranks(std::uint32_t seed)
    {
        makePrototype(seed);
        const std::vector<std::uint8_t> prototype = ones;
        const std::vector<double> prototypeEnergy = energy;
        int count = 0;
        for (std::uint8_t one : prototype)
            count += one;

        std::vector<int> rank(pixels, 0);
        for (int r = count - 1; r >= 0; --r) {
            const int at = tightestCluster();
            set(at, false);
            rank[at] = r;
        }
        ones = prototype;
        energy = prototypeEnergy;
        rebuildAllBlocks();
        for (int r = count; r < pixels; ++r) {
            const int at = largestVoid();
            set(at, true);
            rank[at] = r;
        }
        return rank;
    }

private:
    // The extremes of a block: its one of highest energy and its zero of lowest; -1 for none.
    struct Block {
        int tightest = -1;
        int emptiest = -1;
    };

    void makePrototype(std::uint32_t seed)
    {
        std::mt19937 generator(seed);
        std::uniform_int_distribution<int> anywhere(0, pixels - 1);
        for (int placed = 0; placed < pixels / 10;) {
            const int at = anywhere(generator);
            if (!ones[at]) {
                set(at, true, false);
                ++placed;
            }
        }
        rebuildAllBlocks();
        for (;;) {
            const int cluster = tightestCluster();
            set(cluster, false);
            const int gap = largestVoid();
            set(gap, true);
            if (gap == cluster)
                break;
        }
    }

    // Sets or clears a pixel and adds or takes its Gaussian from the energies around it.
    void set(int at, bool one, bool searchAgain = true)
    {
        ones[at] = one ? 1 : 0;
        const int x = at % side;
        const int y = at / side;
        const double sign = one ? 1.0 : -1.0;
        const double* weight = kernel.data();
        for (int dy = -reach; dy <= reach; ++dy) {
            double* row = &energy[static_cast<std::size_t>((y + dy + side) % side) * side];
            for (int dx = -reach; dx <= reach; ++dx)
                row[(x + dx + side) % side] += sign * *weight++;
        }
        if (!searchAgain)
            return;
        // The blocks that the change reaches: the reach is less than a block, so at most two a side.
        const int firstColumn = (x - reach + side) % side / blockSide;
        const int lastColumn = (x + reach) % side / blockSide;
        const int firstRow = (y - reach + side) % side / blockSide;
        const int lastRow = (y + reach) % side / blockSide;
        for (int row : {firstRow, lastRow})
            for (int column : {firstColumn, lastColumn})
                rebuildBlock(row * blocksPerRow + column);
    }

    void rebuildBlock(int index)
    {
        Block& block = blocks[index];
        block = Block();
        const int left = index % blocksPerRow * blockSide;
        const int top = index / blocksPerRow * blockSide;
        for (int y = top; y < top + blockSide; ++y) {
            for (int x = left; x < left + blockSide; ++x) {
                const int at = y * side + x;
                if (ones[at]) {
                    if (block.tightest < 0 || energy[at] > energy[block.tightest])
                        block.tightest = at;
                } else if (block.emptiest < 0 || energy[at] < energy[block.emptiest]) {
                    block.emptiest = at;
                }
            }
        }
    }

    void rebuildAllBlocks()
    {
        for (int index = 0; index < static_cast<int>(blocks.size()); ++index)
            rebuildBlock(index);
    }

    int tightestCluster() const
    {
        int best = -1;
        for (const Block& block : blocks)
            if (block.tightest >= 0 && (best < 0 || energy[block.tightest] > energy[best]))
                best = block.tightest;
        return best;
    }

    int largestVoid() const
    {
        int best = -1;
        for (const Block& block : blocks)
            if (block.emptiest >= 0 && (best < 0 || energy[block.emptiest] < energy[best]))
                best = block.emptiest;
        return best;
    }

    std::vector<double> kernel;
    std::vector<double> energy;
    std::vector<std::uint8_t> ones;
    std::vector<Block> blocks;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: blue-noise OUT.png\n");
        return 2;
    }
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(pixels) * channels);
    std::vector<std::thread> threads;
    for (int channel = 0; channel < channels; ++channel) {
        threads.emplace_back([channel, &picture] {
            VoidAndCluster method;
            const std::vector<int> rank = method.ranks(static_cast<std::uint32_t>(channel + 1));
            for (int at = 0; at < pixels; ++at)
                picture[static_cast<std::size_t>(at) * channels + channel] =
                    static_cast<std::uint8_t>(static_cast<long long>(rank[at]) * 256 / pixels);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    if (!stbi_write_png(argv[1], side, side, channels, picture.data(), side * channels)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

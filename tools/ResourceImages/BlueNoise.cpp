/*
 * Ranks the cells of a square grid that wraps at its edges and writes the ranks out as grey
 * levels. A random pattern is first evened out; a copy of it then loses its points one by one to
 * give the low ranks, and the pattern itself is filled up to give the rest. Each toggle updates
 * the energy field, so the next search already sees the change.
 */
#include "BlueNoise.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double SIGMA = 1.5;
constexpr double INITIAL_FILL = 0.1;

// The ranking state: the points set so far and each cell's energy from them.
class VoidAndCluster {
public:
    explicit VoidAndCluster(int size) : size(size), set(size_t(size * size), false), energy(set.size(), 0.0)
    {
        // Energy of a point at distance (dx, dy) on the torus, by offset.
        kernel.resize(set.size());
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) {
                // The shorter way round the torus: with size 64, an offset of 63 counts as a
                // distance of 1.
                const int wx = std::min(dx, size - dx), wy = std::min(dy, size - dy);
                kernel[size_t(dy * size + dx)] = std::exp(-(wx * wx + wy * wy) / (2.0 * SIGMA * SIGMA));
            }
    }

    // Flips one cell and adds or takes away its kernel over the whole grid, which keeps energy in
    // step with set.
    void toggle(int cell)
    {
        set[size_t(cell)] = !set[size_t(cell)];
        const double sign = set[size_t(cell)] ? 1.0 : -1.0;
        const int cx = cell % size, cy = cell / size;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Adding size keeps the left side of % from going negative: size 8, cx 6, x 1
                // gives 3.
                const int dx = (x - cx + size) % size, dy = (y - cy + size) % size;
                energy[size_t(y * size + x)] += sign * kernel[size_t(dy * size + dx)];
            }
    }

    // The set point of most energy (tightest cluster), or the empty cell of least (largest void).
    int tightestCluster() const { return extreme(true); }
    int largestVoid() const { return extreme(false); }
    bool isSet(int cell) const { return set[size_t(cell)]; }

private:
    // Ties go to the lowest index. The result is -1 when no cell is in the wanted state, and
    // toggle must not be given that.
    int extreme(bool ofSet) const
    {
        int best = -1;
        for (int i = 0; i < int(set.size()); ++i)
            if (set[size_t(i)] == ofSet
                && (best < 0
                    || (ofSet ? energy[size_t(i)] > energy[size_t(best)] : energy[size_t(i)] < energy[size_t(best)])))
                best = i;
        return best;
    }

    int size;
    std::vector<bool> set;
    std::vector<double> energy;
    std::vector<double> kernel;
};

} // namespace

QImage computeBlueNoise(int size)
{
    const int cells = size * size;
    VoidAndCluster pattern(size);
    std::mt19937 random(20250326u);
    std::uniform_int_distribution<int> anyCell(0, cells - 1);
    int initial = 0;
    // The spreading below needs at least one set point, which a size of 4 gives: 16 * 0.1
    // truncates to 1.
    while (initial < int(cells * INITIAL_FILL)) {
        const int cell = anyCell(random);
        if (!pattern.isSet(cell)) {
            pattern.toggle(cell);
            ++initial;
        }
    }
    // Spread the initial points until moving the tightest one puts it back where it was.
    for (;;) {
        const int cluster = pattern.tightestCluster();
        pattern.toggle(cluster);
        const int gap = pattern.largestVoid();
        pattern.toggle(gap);
        if (gap == cluster)
            break;
    }

    std::vector<int> rank(size_t(cells), 0);
    // A copy, because the filling pass below starts again from the initial points.
    VoidAndCluster removal = pattern;
    // The tightest point leaves first and takes the highest of the initial ranks; the last one
    // left gets 0.
    for (int r = initial - 1; r >= 0; --r) {
        const int cluster = removal.tightestCluster();
        removal.toggle(cluster);
        rank[size_t(cluster)] = r;
    }
    for (int r = initial; r < cells; ++r) {
        const int gap = pattern.largestVoid();
        pattern.toggle(gap);
        rank[size_t(gap)] = r;
    }

    QImage image(size, size, QImage::Format_Grayscale8);
    // Maps ranks to 0 to 255: with 4096 cells, 16 ranks share a level and rank 4095 gives 255.
    for (int i = 0; i < cells; ++i)
        image.scanLine(i / size)[i % size] = uchar(rank[size_t(i)] * 256 / cells);
    return image;
}

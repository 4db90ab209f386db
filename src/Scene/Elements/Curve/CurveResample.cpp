// Resampling: every chain is gathered once in walking order (positions, scales and the segment of
// every step), then walked from its start and, for two passes on an open chain, from its far end;
// each pass is relaxed and the two are blended. The working lists live from call to call.

#include "Scene/Elements/Curve/CurveResample.h"

#include "Assert.h"
#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Curve/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tav {

namespace {

constexpr float TINY_CHORD = 1e-20f;
constexpr int STRONG_ROUNDS = 100, NORMAL_ROUNDS = 20;

// One chain of the source in walking order. A ring ends on its first point again.
struct ResampleChain {
    struct Step {
        int segment;             // between the point before and this one
        double scaleA, scaleB;   // of that segment's ends a and b (oriented sources)
    };
    std::vector<int> points;
    std::vector<dvec3> positions;
    std::vector<double> scales;  // of the points (oriented sources)
    // steps[k]: from point k - 1 to point k; steps[0] holds the segment from point 0 to point 1.
    std::vector<Step> steps;
    double length = 0.0;

    void clear()
    {
        points.clear();
        positions.clear();
        scales.clear();
        steps.clear();
        length = 0.0;
    }
    size_t size() const { return points.size(); }
};

// One pass over a chain: the placed points with their spacing values, and on the first pass the
// source segment each was placed on.
struct ResamplePass {
    std::vector<dvec3> p;
    std::vector<double> values;
    std::vector<int> index;

    void clear()
    {
        p.clear();
        values.clear();
        index.clear();
    }
};

// The working lists of the resampling, kept from call to call: derived curves resample at every
// touch, and lists grown once allocate nothing more. GUI thread only, as the scratch pads.
struct ResampleWorkspace {
    std::vector<bool> visited;
    ResampleChain chain;
    ResamplePass first, second;
    std::vector<vec3> relaxed;
    std::vector<double> smoothed;
    std::vector<vec3> positions;
    std::vector<float> scales;
};

ResampleWorkspace& resampleWorkspace()
{
    static ResampleWorkspace workspace;
    return workspace;
}

// The neighbour of p other than `exclude`, as nextPoint finds it, with the segment leading there;
// {-1, -1} at an open end.
std::pair<int, int> stepAlongChain(const Curve& source, int p, int exclude)
{
    const SegmentPair at = source.segmentsAtPoint(p);
    for (int k = 0; k < at.count; ++k) {
        const int other = source.segments[size_t(at[k])].otherEnd(p);
        if (other != exclude)
            return {other, at[k]};
    }
    return {-1, -1};
}

// The chain from f heading for e, each of its points marked visited.
void gatherChain(const Curve& source, int f, int e, ResampleChain& chain, std::vector<bool>& visited)
{
    chain.clear();
    const auto add = [&](int point, int segment) {
        const dvec3 position(source.currentPosition(point));
        if (!chain.positions.empty())
            chain.length += length(position - chain.positions.back());
        chain.points.push_back(point);
        chain.positions.push_back(position);
        ResampleChain::Step step{segment, 1.0, 1.0};
        if (source.oriented) {
            chain.scales.push_back(double(source.pointScale(point)));
            if (segment >= 0) {
                const CurveSegment& s = source.segments[size_t(segment)];
                step.scaleA = double(source.pointScale(s.a));
                step.scaleB = double(source.pointScale(s.b));
            }
        }
        chain.steps.push_back(step);
        visited[size_t(point)] = true;
    };
    int segment = source.segmentBetween(f, e);
    add(f, segment);
    int previous = f, current = e;
    for (size_t steps = 0; current >= 0 && steps <= source.points.size(); ++steps) {
        add(current, segment);
        if (current == f)
            break;
        const auto [next, nextSegment] = stepAlongChain(source, current, previous);
        previous = current;
        current = next;
        segment = nextSegment;
    }
}

// The chain walked the other way.
void reverseChain(ResampleChain& chain)
{
    std::reverse(chain.points.begin(), chain.points.end());
    std::reverse(chain.positions.begin(), chain.positions.end());
    std::reverse(chain.scales.begin(), chain.scales.end());
    if (chain.steps.size() > 1) {
        std::reverse(chain.steps.begin() + 1, chain.steps.end());
        chain.steps[0] = chain.steps[1];
    }
}

class ChainResampler {
public:
    ChainResampler(const ResampleChain& chain, bool oriented, float spacing, double toleranceSquared)
        : chain(chain), oriented(oriented), spacing(spacing), c(toleranceSquared)
    {
    }

    // A pass over the chain into `pass`: from its start (the first pass, which records the segment
    // of every placed point), or backwards from its far end.
    void walk(ResamplePass& pass, bool forward, bool ring);
    double minimumSpacing = 0.0;
    bool raised = false;

private:
    double valueAt(size_t k) const { return oriented ? chain.scales[k] : double(spacing); }
    double floored(double K)
    {
        if (K >= minimumSpacing && K > 0.0)
            return K;
        raised = true;
        return std::max(minimumSpacing, 1e-30);
    }

    const ResampleChain& chain;
    bool oriented;
    float spacing;
    double c;
};

void ChainResampler::walk(ResamplePass& pass, bool forward, bool ring)
{
    pass.clear();
    const size_t N = chain.size();
    // Chain entry of step t, and the step that leads to it.
    const auto entry = [&](size_t t) { return forward ? t : N - 1 - t; };
    const auto stepTo = [&](size_t t) -> const ResampleChain::Step& { return chain.steps[forward ? t : N - t]; };
    const size_t bound = size_t(MAX_RESAMPLED_POINTS) * 2 + N * 2 + 8;
    double K = floored(valueAt(entry(0)));
    dvec3 last = chain.positions[entry(0)];
    dvec3 P = last;
    pass.p.push_back(last);
    pass.values.push_back(K);
    if (forward)
        pass.index.push_back(N > 1 ? chain.steps[1].segment : -1);
    for (size_t t = 1; t < N && pass.p.size() < bound; ++t) {
        const size_t k = entry(t);
        const dvec3& target = chain.positions[k];
        const ResampleChain::Step& step = stepTo(t);
        bool passed = false;
        for (;;) {
            const dvec3 d = target - P;
            const double R = dot(d, d);
            if (std::fabs(R - K * K) < K * K * c) {
                pass.p.push_back(target);
                pass.values.push_back(K);
                if (forward)
                    pass.index.push_back(step.segment);
                if (oriented)
                    K = floored(valueAt(k));
                P = last = target;
                passed = true;
                break;
            }
            const dvec3 w = P - last;
            const double a = R, b = 2.0 * dot(d, w), cc = dot(w, w) - K * K;
            const double disc = b * b - 4.0 * a * cc;
            double s = -1.0;
            if (a > 0.0 && disc >= 0.0) {
                const double root = std::sqrt(disc);
                const double s1 = (-b - root) / (2.0 * a), s2 = (-b + root) / (2.0 * a);
                s = s1 >= 0.0 && s1 <= 1.0 ? s1 : (s2 >= 0.0 && s2 <= 1.0 ? s2 : -1.0);
            }
            if (s < 0.0 || pass.p.size() >= bound)
                break;
            const dvec3 placed = P + d * s;
            pass.p.push_back(placed);
            pass.values.push_back(K);
            if (forward)
                pass.index.push_back(step.segment);
            if (oriented && step.segment >= 0)
                K = floored(step.scaleA + (step.scaleB - step.scaleA) * s);
            P = last = placed;
        }
        if (!passed) {
            if (oriented)
                K = floored(valueAt(k));
            P = target;
        }
    }
    // A ring's walk ends by placing a point at or next to its start; an open chain's last point is
    // moved onto the chain's end.
    if (ring) {
        pass.p.pop_back();
        pass.values.pop_back();
        if (forward)
            pass.index.pop_back();
    } else {
        pass.p.back() = chain.positions[entry(N - 1)];
    }
    if (forward)
        TAV_ASSERT(pass.p.size() == pass.index.size());
}

void innerSmoothing(const double* __restrict v, double* __restrict next, size_t n)
{
    for (size_t j = 1; j + 1 < n; ++j)
        next[j] = (v[j] + (v[j - 1] + v[j + 1]) / 2.0) / 2.0;
}

// Each round every value becomes the mean of itself and its neighbours' mean; the ends of an open
// list take themselves as their missing neighbour.
void smoothValues(std::vector<double>& v, bool ring, int rounds, std::vector<double>& next)
{
    const size_t n = v.size();
    next.resize(n);
    const auto smoothEnd = [&](size_t j) {
        const double before = j > 0 ? v[j - 1] : (ring ? v[n - 1] : v[j]);
        const double after = j + 1 < n ? v[j + 1] : (ring ? v[0] : v[j]);
        next[j] = (v[j] + (before + after) / 2.0) / 2.0;
    };
    for (int r = 0; r < rounds && n > 1; ++r) {
        innerSmoothing(v.data(), next.data(), n);
        smoothEnd(0);
        smoothEnd(n - 1);
        v.swap(next);
    }
}

void relaxPass(ResamplePass& pass, bool ring, int rounds, ResampleWorkspace& work)
{
    std::vector<vec3>& relaxed = work.relaxed;
    relaxed.resize(pass.p.size());
    for (size_t k = 0; k < relaxed.size(); ++k)
        relaxed[k] = vec3(pass.p[k]);
    relaxPointSpacing(relaxed, ring, rounds);
    for (size_t k = 0; k < relaxed.size(); ++k)
        pass.p[k] = dvec3(relaxed[k]);
    smoothValues(pass.values, ring, rounds, work.smoothed);
}

// The first pass blended with the second, walked from the far end: near the start the first pass
// wins, near the far end the second; the second's surplus points near the far end follow.
void blendPasses(const ResamplePass& pass, const ResamplePass& second, ResampleWorkspace& work)
{
    const size_t m = pass.p.size(), m2 = second.p.size();
    for (size_t k = 0; k < m && k < m2; ++k) {
        const double o = std::clamp(double(m - 1 - k) / double(m - 1), 0.0, 1.0);
        const double w = (3.0 - 2.0 * o) * o * o;
        const size_t j = m2 - 1 - k;
        work.positions[k] = vec3(second.p[j] + (pass.p[k] - second.p[j]) * w);
        work.scales[k] = float(second.values[j] + (pass.values[k] - second.values[j]) * w);
    }
    for (size_t j = m2 > m ? m2 - m : 0; j-- > 0;) {
        work.positions.push_back(vec3(second.p[j]));
        work.scales.push_back(float(second.values[j]));
    }
}

// The move of point i towards the midpoint of its neighbours p and q along their chord u:
// u ((m - point) . u) / |u|^2, with u left as it is when the neighbours (nearly) coincide.
// Each coordinate lies in an array of its own, so that the inner points run on whole registers.
inline void chordOffset(const float* x, const float* y, const float* z, size_t i, size_t p, size_t q, float& ox,
                        float& oy, float& oz)
{
    const float ux = x[p] - x[q], uy = y[p] - y[q], uz = z[p] - z[q];
    const float len2 = ux * ux + uy * uy + uz * uz;
    const float along = ((x[p] + x[q]) * 0.5f - x[i]) * ux + ((y[p] + y[q]) * 0.5f - y[i]) * uy
        + ((z[p] + z[q]) * 0.5f - z[i]) * uz;
    const float f = along / (len2 > TINY_CHORD ? len2 : 1.0f);
    ox = ux * f;
    oy = uy * f;
    oz = uz * f;
}

// One round over the inner points 1 .. n - 2: each moves by half its offset, from the old
// coordinates into the new ones.
void relaxInnerPoints(const float* __restrict x, const float* __restrict y, const float* __restrict z,
                      float* __restrict nx, float* __restrict ny, float* __restrict nz, size_t n)
{
    for (size_t i = 1; i + 1 < n; ++i) {
        float ox, oy, oz;
        chordOffset(x, y, z, i, i - 1, i + 1, ox, oy, oz);
        nx[i] = x[i] + ox * 0.5f;
        ny[i] = y[i] + oy * 0.5f;
        nz[i] = z[i] + oz * 0.5f;
    }
}

} // namespace

void relaxPointSpacing(std::vector<vec3>& points, bool closed, int rounds)
{
    const size_t n = points.size();
    if (rounds <= 0 || n == 0)
        return;
    // The old and the new coordinates of a round, exchanged after it.
    float* pad = ScratchPad0::instance().array<float>(6 * n);
    float* x = pad;
    float* y = x + n;
    float* z = y + n;
    float* nx = z + n;
    float* ny = nx + n;
    float* nz = ny + n;
    for (size_t i = 0; i < n; ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
        z[i] = points[i].z;
    }
    // The ends of an open list stay; a closed list's ends move with their neighbours across.
    const auto relaxEnd = [&](size_t i, size_t p, size_t q) {
        float ox = 0.0f, oy = 0.0f, oz = 0.0f;
        if (closed)
            chordOffset(x, y, z, i, p, q, ox, oy, oz);
        nx[i] = x[i] + ox * 0.5f;
        ny[i] = y[i] + oy * 0.5f;
        nz[i] = z[i] + oz * 0.5f;
    };
    for (int round = 0; round < rounds; ++round) {
        relaxInnerPoints(x, y, z, nx, ny, nz, n);
        relaxEnd(0, n - 1, n > 1 ? 1 : 0);
        if (n > 1)
            relaxEnd(n - 1, n - 2, 0);
        std::swap(x, nx);
        std::swap(y, ny);
        std::swap(z, nz);
    }
    for (size_t i = 0; i < n; ++i)
        points[i] = vec3(x[i], y[i], z[i]);
}

Curve* resampleCurve(Curve& source, float& spacing, std::deque<float>& spacings, bool strongSmoothing, bool twoPasses,
                     double tolerance)
{
    spacings.clear();
    Curve* result = new Curve();
    result->oriented = source.oriented;
    if (source.segments.empty())
        return result;
    if (!(spacing > 0.0f))
        spacing = float(source.length() / double(source.segments.size()));
    const int rounds = strongSmoothing ? STRONG_ROUNDS : NORMAL_ROUNDS;
    ResampleWorkspace& work = resampleWorkspace();
    work.visited.assign(source.points.size(), false);
    ResampleChain& chain = work.chain;
    ChainResampler resampler(chain, source.oriented, spacing, tolerance * tolerance);

    for (size_t first = 0; first < source.points.size(); ++first) {
        if (!source.points[first].used() || work.visited[first])
            continue;
        // The walk from the point towards its first neighbour, which ends at an open end or back at
        // the point. The chain is resampled from the open end it reached, or round the ring from the
        // point towards the neighbour the walk came back from: the walk reversed, unless it
        // started in the middle of an open chain.
        const int start = int(first);
        const int towards = stepAlongChain(source, start, -1).first;
        if (towards < 0) {
            work.visited[first] = true;
            continue;
        }
        gatherChain(source, start, towards, chain, work.visited);
        const bool ring = chain.size() > 1 && chain.points.back() == start;
        if (ring || stepAlongChain(source, start, towards).first < 0) {
            reverseChain(chain);
        } else {
            const int f = chain.points.back();
            gatherChain(source, f, source.nextPoint(f, -1), chain, work.visited);
        }
        resampler.minimumSpacing = chain.length / double(MAX_RESAMPLED_POINTS);
        ResamplePass& pass = work.first;
        resampler.walk(pass, true, ring);
        if (pass.p.size() < 2)
            continue;
        relaxPass(pass, ring, rounds, work);

        work.positions.resize(pass.p.size());
        work.scales.resize(pass.p.size());
        for (size_t k = 0; k < pass.p.size(); ++k) {
            work.positions[k] = vec3(pass.p[k]);
            work.scales[k] = float(pass.values[k]);
        }
        if (!ring && twoPasses && chain.size() > 2) {
            ResamplePass& second = work.second;
            resampler.walk(second, false, false);
            if (second.p.size() >= 2) {
                relaxPass(second, false, rounds, work);
                blendPasses(pass, second, work);
            }
            spacings.insert(spacings.end(), work.scales.begin(), work.scales.end());
        }
        result->appendChain(work.positions, source.oriented ? work.scales : std::vector<float>(), ring);
    }
    if (resampler.raised)
        Communicate::instance().log(QStringLiteral("A curve asked for points closer than its length allows; they "
                                                   "were spread wider."),
                                    Communicate::Warning);
    result->changed(0);
    result->normOffset = source.normOffset;
    result->normScale = source.normScale;
    return result;
}

} // namespace tav

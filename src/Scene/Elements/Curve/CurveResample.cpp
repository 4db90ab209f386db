#include "Scene/Elements/Curve/CurveResample.h"

#include "Assert.h"
#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Curve/Curve.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

constexpr float TINY_CHORD = 1e-20f;
constexpr int STRONG_ROUNDS = 100, NORMAL_ROUNDS = 20;

// One pass over a chain: the placed points with their spacing values, and on the first pass the
// source segment each was placed on and the source points walked.
struct ResamplePass {
    std::vector<dvec3> p;
    std::vector<double> values;
    std::vector<int> index;
    std::vector<int> order;
};

class ChainResampler {
public:
    ChainResampler(Curve& source, float spacing, double toleranceSquared, std::vector<bool>& visited)
        : source(source), spacing(spacing), c(toleranceSquared), visited(visited)
    {
    }

    // A pass from f heading for e: the first follows the curve (a ring ends back at f), the second
    // walks the first's recorded order backwards.
    ResamplePass walk(int f, int e, bool ring, bool first, const std::vector<int>* reverseOrder);
    double minimumSpacing = 0.0;
    bool raised = false;

private:
    double valueAt(int point) const { return source.oriented ? double(source.pointScale(point)) : double(spacing); }
    double floored(double K)
    {
        if (K >= minimumSpacing && K > 0.0)
            return K;
        raised = true;
        return std::max(minimumSpacing, 1e-30);
    }
    dvec3 position(int point) const { return dvec3(source.currentPosition(point)); }

    Curve& source;
    float spacing;
    double c;
    std::vector<bool>& visited;
};

ResamplePass ChainResampler::walk(int f, int e, bool ring, bool first, const std::vector<int>* reverseOrder)
{
    ResamplePass pass;
    double K = floored(valueAt(f));
    dvec3 last = position(f);
    dvec3 P = last;
    pass.p.push_back(last);
    pass.values.push_back(K);
    if (first) {
        pass.order = {f, e};
        pass.index.push_back(source.segmentBetween(f, e));
    }
    int previous = f;
    int current = e;
    // Position in the reversed order of the second pass.
    size_t at = reverseOrder ? reverseOrder->size() - 2 : 0;
    const size_t bound = size_t(MAX_RESAMPLED_POINTS) * 2 + source.points.size() * 2 + 8;
    while (current >= 0 && pass.p.size() < bound) {
        const dvec3 target = position(current);
        const int segment = source.segmentBetween(previous, current);
        bool passed = false;
        for (;;) {
            const dvec3 d = target - P;
            const double R = dot(d, d);
            if (std::fabs(R - K * K) < K * K * c) {
                pass.p.push_back(target);
                pass.values.push_back(K);
                if (first)
                    pass.index.push_back(segment);
                if (source.oriented)
                    K = floored(valueAt(current));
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
            if (first)
                pass.index.push_back(segment);
            if (source.oriented && segment >= 0) {
                const CurveSegment& seg = source.segments[size_t(segment)];
                const double sa = source.pointScale(seg.a), sb = source.pointScale(seg.b);
                K = floored(sa + (sb - sa) * s);
            }
            P = last = placed;
        }
        if (!passed) {
            if (source.oriented)
                K = floored(valueAt(current));
            P = target;
        }
        visited[size_t(current)] = true;
        if (ring && current == f)
            break;
        int next = -1;
        if (reverseOrder) {
            next = at == 0 ? -1 : (*reverseOrder)[--at];
        } else {
            next = source.nextPoint(current, previous);
            if (next >= 0)
                pass.order.push_back(next);
        }
        previous = current;
        current = next;
    }
    if (ring) {
        pass.p.pop_back();
        pass.values.pop_back();
        if (first)
            pass.index.pop_back();
    } else if (!pass.p.empty()) {
        pass.p.back() = position(previous);
    }
    if (first)
        TAV_ASSERT(pass.p.size() == pass.index.size());
    return pass;
}

// Each round every value becomes the mean of itself and its neighbours' mean.
void smoothValues(std::vector<double>& v, bool ring, int rounds)
{
    const size_t n = v.size();
    std::vector<double> next(n);
    for (int r = 0; r < rounds && n > 1; ++r) {
        for (size_t j = 0; j < n; ++j) {
            const double before = j > 0 ? v[j - 1] : (ring ? v[n - 1] : v[j]);
            const double after = j + 1 < n ? v[j + 1] : (ring ? v[0] : v[j]);
            next[j] = (v[j] + (before + after) / 2.0) / 2.0;
        }
        v.swap(next);
    }
}

void relaxPass(ResamplePass& pass, bool ring, int rounds, std::vector<vec3>& relaxed)
{
    relaxed.resize(pass.p.size());
    for (size_t k = 0; k < relaxed.size(); ++k)
        relaxed[k] = vec3(pass.p[k]);
    relaxPointSpacing(relaxed, ring, rounds);
    for (size_t k = 0; k < relaxed.size(); ++k)
        pass.p[k] = dvec3(relaxed[k]);
    smoothValues(pass.values, ring, rounds);
}

} // namespace

void relaxPointSpacing(std::vector<vec3>& points, bool closed, int rounds)
{
    const size_t n = points.size();
    if (rounds <= 0 || n == 0)
        return;
    vec3* offsets = ScratchPad0::instance().array<vec3>(n);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < n; ++i) {
            const vec3& previous = i > 0 ? points[i - 1] : (closed ? points[n - 1] : points[i]);
            const vec3& next = i + 1 < n ? points[i + 1] : (closed ? points[0] : points[i]);
            vec3 u = previous - next;
            const float len2 = dot(u, u);
            if (len2 > TINY_CHORD)
                u = u / std::sqrt(len2);
            const vec3 m = (previous + next) * 0.5f;
            offsets[i] = u * dot(m - points[i], u);
        }
        for (size_t i = 0; i < n; ++i)
            if (closed || (i > 0 && i + 1 < n))
                points[i] += offsets[i] * 0.5f;
    }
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
    const double c = tolerance * tolerance;
    const int rounds = strongSmoothing ? STRONG_ROUNDS : NORMAL_ROUNDS;
    std::vector<bool> visited(source.points.size(), false);
    ChainResampler resampler(source, spacing, c, visited);
    std::vector<vec3> relaxed;

    for (size_t first = 0; first < source.points.size(); ++first) {
        if (!source.points[first].used() || visited[first])
            continue;
        // Back to an open end, or round to the start of a ring.
        const int start = int(first);
        int at = start, from = -1;
        bool ring = false;
        double chainLength = 0.0;
        for (size_t steps = 0; steps <= source.points.size(); ++steps) {
            const int next = source.nextPoint(at, from);
            if (next < 0)
                break;
            const dvec3 d = dvec3(source.currentPosition(next)) - dvec3(source.currentPosition(at));
            chainLength += std::sqrt(dot(d, d));
            if (next == start) {
                ring = true;
                break;
            }
            from = at;
            at = next;
        }
        int f = start, e = -1;
        if (ring) {
            e = at; // the neighbour the walk returned from
        } else {
            f = at;
            e = source.nextPoint(f, -1);
            // The chain's length counted from its end.
            chainLength = 0.0;
            for (int p = f, q = -1, steps = 0; p >= 0 && steps <= int(source.points.size()); ++steps) {
                const int n = source.nextPoint(p, q);
                if (n >= 0) {
                    const dvec3 d = dvec3(source.currentPosition(n)) - dvec3(source.currentPosition(p));
                    chainLength += std::sqrt(dot(d, d));
                }
                q = p;
                p = n;
            }
        }
        if (e < 0) {
            visited[size_t(f)] = true;
            continue;
        }
        resampler.minimumSpacing = chainLength / double(MAX_RESAMPLED_POINTS);
        visited[size_t(f)] = true;
        ResamplePass pass = resampler.walk(f, e, ring, true, nullptr);
        if (pass.p.size() < 2)
            continue;
        relaxPass(pass, ring, rounds, relaxed);

        std::vector<dvec3> points = pass.p;
        std::vector<double> values = pass.values;
        if (!ring && twoPasses && pass.order.size() > 2) {
            std::vector<int> order = {-1, -1};
            order.insert(order.end(), pass.order.begin(), pass.order.end());
            const int f2 = order.back(), e2 = order[order.size() - 2];
            ResamplePass second = resampler.walk(f2, e2, false, false, &order);
            if (second.p.size() >= 2) {
                relaxPass(second, false, rounds, relaxed);
                const size_t m = pass.p.size(), m2 = second.p.size();
                for (size_t k = 0; k < m && k < m2; ++k) {
                    const double o = std::clamp(double(m - 1 - k) / double(m - 1), 0.0, 1.0);
                    const double w = (3.0 - 2.0 * o) * o * o;
                    const size_t j = m2 - 1 - k;
                    points[k] = second.p[j] + (pass.p[k] - second.p[j]) * w;
                    values[k] = second.values[j] + (pass.values[k] - second.values[j]) * w;
                }
                for (size_t j = m2 > m ? m2 - m : 0; j-- > 0;) {
                    points.push_back(second.p[j]);
                    values.push_back(second.values[j]);
                }
            }
            for (double v : values)
                spacings.push_back(float(v));
        }

        std::vector<vec3> positions(points.size());
        for (size_t k = 0; k < points.size(); ++k)
            positions[k] = vec3(points[k]);
        Curve* piece = nullptr;
        if (source.oriented) {
            std::vector<float> scales(values.size());
            for (size_t k = 0; k < values.size(); ++k)
                scales[k] = float(values[k]);
            piece = new Curve(positions, scales, {}, ring);
        } else {
            piece = new Curve(positions, ring, 0);
        }
        result->append(*piece);
        delete piece;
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

/*
 * Samples a weighted B-spline at even parameter steps and draws, stores or measures the polyline
 * through the samples. SetCount comes first, then the caller fills in the control points, then Run
 * walks the range and asks Evaluate for the point at each step. Evaluate uses the basis array as
 * scratch space, so one object cannot serve two runs at once.
 */
#include "canvas/ysplinecurve.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "canvas/yshapedraw.h"

bool YSplineCurve::SetCount(int32_t n)
{
    Free();
    if (n < 1 || n > 1000000)
        return false;
    // Three points give order 3 and the knots 0 0 0 1 1 1; five give order 4 and 0 0 0 0 1 2 2 2
    // 2. One or two points leave every knot at 0, so all spans are empty and Evaluate finds no
    // point.
    order_ = n < 4 ? 3 : 4;
    controlCount_ = n;
    knotCount_ = n + order_;
    knots_ = new (std::nothrow) double[static_cast<size_t>(knotCount_)];
    basis_ = new (std::nothrow) double[static_cast<size_t>(knotCount_)];
    controls_ = new (std::nothrow) YShape_Point_Type_0[static_cast<size_t>(n)];
    if (!knots_ || !basis_ || !controls_) {
        Free();
        return false;
    }
    // Open uniform: order zeros, then 1, 2, ... up to n - order + 1, the last value repeated.
    double value = 0.0;
    for (int32_t i = 0; i < knotCount_; ++i) {
        if (i >= order_ && value < n - order_ + 1)
            value += 1.0;
        knots_[i] = value;
    }
    return true;
}

void YSplineCurve::Free()
{
    delete[] knots_;
    delete[] basis_;
    delete[] controls_;
    delete[] curve_;
    knots_ = basis_ = nullptr;
    controls_ = curve_ = nullptr;
    order_ = knotCount_ = controlCount_ = curveCount_ = 0;
}

bool YSplineCurve::Evaluate(double t, double* x, double* y)
{
    const double last = knots_[knotCount_ - 1];
    // Degree 0: the span that holds t; at the very end of the range the last non-empty span.
    for (int32_t i = 0; i + 1 < knotCount_; ++i) {
        // With five points the range ends at t = 2, where the half-open test matches no span; the
        // second test then picks the span 1 to 2, so the curve reaches its last control point.
        const bool inSpan = knots_[i] <= t && (t < knots_[i + 1] || (t >= last && knots_[i + 1] == last &&
                                                                     knots_[i] < knots_[i + 1]));
        basis_[i] = inSpan ? 1.0 : 0.0;
    }
    basis_[knotCount_ - 1] = 0.0;
    // Cox-de Boor, terms over a zero knot difference skipped.
    for (int32_t k = 2; k <= order_; ++k) {
        // Works in place: entry i needs entries i and i + 1 of the previous order, and going
        // upward reads i + 1 before it is overwritten.
        for (int32_t i = 0; i + k < knotCount_ + 1 && i < knotCount_ - 1; ++i) {
            double v = 0.0;
            const double d1 = knots_[i + k - 1] - knots_[i];
            if (d1 != 0.0)
                v += (t - knots_[i]) / d1 * basis_[i];
            if (i + k < knotCount_) {
                const double d2 = knots_[i + k] - knots_[i + 1];
                if (d2 != 0.0)
                    v += (knots_[i + k] - t) / d2 * basis_[i + 1];
            }
            basis_[i] = v;
        }
    }
    double sx = 0.0, sy = 0.0, sw = 0.0;
    for (int32_t i = 0; i < controlCount_; ++i) {
        sx += basis_[i] * controls_[i].x;
        sy += basis_[i] * controls_[i].y;
        sw += basis_[i] * controls_[i].w;
    }
    if (sw == 0.0)
        return false;
    *x = sx / sw;
    *y = sy / sw;
    return true;
}

double YSplineCurve::Run(YDC* dc, double px, double py, int32_t mode)
{
    if (dc)
        mode = 0;
    if (!knots_ || controlCount_ < 1)
        return kYwFarAway;
    // Evaluate divides by the summed weights, so x and y must carry theirs beforehand. The
    // products stay in the control points: unless the weights are 1, refill them before another
    // Run.
    for (int32_t i = 0; i < controlCount_; ++i) {
        controls_[i].x *= controls_[i].w;
        controls_[i].y *= controls_[i].w;
    }
    const double step = dc || mode == kStore ? drawStep : measureStep;
    const double start = std::trunc(knots_[order_ - 1]);
    const double end = std::trunc(knots_[knotCount_ - order_]);
    // The parameter is counted in whole steps, so the last one lands on the end of the range.
    const double count = step > 0.0 ? std::floor((end - start) / step + 1e-9) : 0.0;
    // For five points the range is 0 to 2, so a step of 0.05 gives 40 steps and 41 samples. A step
    // of 0 or less leaves a single sample, at the start.
    const int32_t steps = count >= 0.0 ? static_cast<int32_t>(std::min(count, 1e8)) : 0;
    if (mode == kStore) {
        delete[] curve_;
        curveCount_ = 0;
        curve_ = new (std::nothrow) YShape_Point_Type_0[static_cast<size_t>(steps) + 10];
        if (!curve_)
            return kYwFarAway;
    }
    double best = kYwFarAway;
    bool havePrevious = false;
    double lastX = 0.0, lastY = 0.0;
    for (int32_t i = 0; i <= steps; ++i) {
        double x, y;
        // Rounding may carry the last step past the end, where no basis function reaches.
        if (!Evaluate(std::min(start + i * step, end), &x, &y))
            continue;
        if (dc && havePrevious)
            YwDrawClippedLine(*dc, std::trunc(lastX), std::trunc(lastY), std::trunc(x), std::trunc(y));
        else if (mode == kStore)
            curve_[curveCount_++] = YShape_Point_Type_0{x, y, 1.0};
        else if (havePrevious)
            best = std::min(best, YwSegmentDistanceD(lastX, lastY, x, y, px, py));
        lastX = x;
        lastY = y;
        havePrevious = true;
    }
    return mode == kMeasure ? best : 0.0;
}

double YwSegmentDistanceD(double x1, double y1, double x2, double y2, double px, double py)
{
    const double d = std::min(std::hypot(px - x1, py - y1), std::hypot(px - x2, py - y2));
    if (x1 == x2)
        return std::min(d, std::fabs(px - x1));
    if (y1 == y2)
        return std::min(d, std::fabs(py - y1));
    const bool inBox = px >= std::min(x1, x2) && px <= std::max(x1, x2) && py >= std::min(y1, y2) &&
                       py <= std::max(y1, y2);
    if (!inBox)
        return d;
    // The slope is finite, as x1 and x2 differ here. For (0, 0)-(4, 3) and the point (0, 3) m is
    // 0.75 and the distance 3 / 1.25 = 2.4, less than the 3 to the nearer end.
    const double m = (y2 - y1) / (x2 - x1);
    return std::min(d, std::fabs(y1 - m * x1 + m * px - py) / std::sqrt(m * m + 1.0));
}

// YSplineCurve: the B-spline through a free curve's control points (open uniform knots,
// quadratic for fewer than four points, cubic from four on). It draws the curve through a
// device context, measures the distance of a point to it, or samples it.
#pragma once

#include <cstdint>

#include "canvas/yshape.h"

class YDC;

class YSplineCurve {
public:
    // Run modes.
    enum : int32_t { kMeasure = 1, kStore = 2 };

    YSplineCurve() = default;
    ~YSplineCurve() { Free(); }
    YSplineCurve(const YSplineCurve&) = delete;
    YSplineCurve& operator=(const YSplineCurve&) = delete;

    // Room for n control points and the knot vector; false for n < 1 or without memory.
    bool SetCount(int32_t n);
    void Free();
    YShape_Point_Type_0* ControlPoints() const { return controls_; }
    int32_t ControlCount() const { return controlCount_; }
    int32_t Order() const { return order_; }
    int32_t KnotCount() const { return knotCount_; }
    const double* Knots() const { return knots_; }

    // kMeasure: the smallest distance from (px, py) to the curve sampled at the measuring
    // step (kYwFarAway when there is no piece). kStore: keeps the sampled points (CurvePoint).
    // The control points' x and y are multiplied by their weights first.
    double Run(double px, double py, int32_t mode) { return Run(nullptr, px, py, mode); }
    // With a DC the curve is drawn at the drawing step, its points joined with the DC's pen,
    // whatever the mode; 0 is returned.
    double Run(YDC* dc, double px, double py, int32_t mode);
    int32_t CurvePointCount() const { return curveCount_; }
    const YShape_Point_Type_0* CurvePoints() const { return curve_; }

    double drawStep = 0.05;
    double measureStep = 0.1;

private:
    // The curve point at t; false when no basis function carries it.
    bool Evaluate(double t, double* x, double* y);

    int32_t order_ = 0;
    int32_t knotCount_ = 0;
    int32_t controlCount_ = 0;
    double* knots_ = nullptr;                 // owned
    double* basis_ = nullptr;                 // owned, one per knot
    YShape_Point_Type_0* controls_ = nullptr; // owned
    int32_t curveCount_ = 0;
    YShape_Point_Type_0* curve_ = nullptr;    // owned
};

// Distance from (px, py) to the segment (x1, y1)-(x2, y2) in doubles.
double YwSegmentDistanceD(double x1, double y1, double x2, double y2, double px, double py);

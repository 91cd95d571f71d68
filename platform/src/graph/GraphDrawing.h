// What a plot draws: polylines and rectangles in device pixels, collected
// and painted in chunks.
#pragma once

#include "AxisMap.h"
#include "GraphClip.h"
#include "GraphMarkers.h"
#include "GraphWidget.h"
#include "platform/PlatformExport.h"

#include <QPainter>
#include <QPen>

#include <cstddef>
#include <vector>

namespace platform::graph {

// Everything a plot needs to know about the frame it is drawn into.
struct Frame {
    QRect area;
    AxisMap mx, my;
    Box lineBox;             // lines are clipped to this before snapping
    double zoneLo, zoneHi;   // x in [zoneLo, zoneHi): the point has a pixel column
    double bandLo, bandHi;   // y in [bandLo, bandHi): its marker may show
    int bandTop, bandRows;   // the rows of that band
};

// Polylines (pts split at starts) and filled rectangles (markers and lone
// line pixels), in device pixels.
struct Drawing {
    std::vector<QPoint> pts;
    std::vector<int> starts;
    std::vector<QRect> rects;
    void clear()
    {
        pts.clear();
        starts.clear();
        rects.clear();
    }
};

struct Ink {
    QPen pen;
    QColor color;
};

// Paints a drawing. Many rectangles of an opaque colour are first replaced
// by their union within the painter's clip (the same pixels, far fewer
// rectangles), so a drawing kept and painted again pays for that once.
PLATFORM_API void paintDrawing(QPainter &p, Drawing &d, const Ink &ink);

// The pixels that `rects` cover within `bounds`, as few rectangles.
PLATFORM_API std::vector<QRect> unitedRects(const std::vector<QRect> &rects, QRect bounds);

// Collects a plot's drawing; past `cap` entries it paints what it has and
// starts over, so nothing grows with the number of points.
class Sink {
public:
    Sink(Drawing &d, QPainter &p, const Ink &ink, std::size_t cap) : d_(d), p_(p), ink_(ink), cap_(cap) {}

    void startLine(QPoint a)
    {
        d_.starts.push_back(static_cast<int>(d_.pts.size()));
        d_.pts.push_back(a);
        open_ = true;
    }
    void lineTo(QPoint b)
    {
        if (d_.pts.back() != b)
            d_.pts.push_back(b);
    }
    // A polyline that stayed on one pixel is drawn as that pixel.
    void endLine()
    {
        if (d_.pts.size() - static_cast<std::size_t>(d_.starts.back()) == 1) {
            d_.rects.emplace_back(d_.pts.back(), QSize(1, 1));
            d_.pts.pop_back();
            d_.starts.pop_back();
        }
        open_ = false;
    }
    bool lineOpen() const { return open_; }

    void rect(const QRect &r) { d_.rects.push_back(r); }

    void check()
    {
        if (d_.pts.size() + d_.rects.size() >= cap_)
            spill();
    }
    bool spilled() const { return spilled_; }

private:
    void spill()
    {
        spilled_ = true;
        paintDrawing(p_, d_, ink_);
        const bool keep = open_;
        const QPoint last = keep ? d_.pts.back() : QPoint();
        d_.clear();
        if (keep) {
            d_.starts.push_back(0);
            d_.pts.push_back(last);
        }
    }

    Drawing &d_;
    QPainter &p_;
    const Ink &ink_;
    std::size_t cap_;
    bool open_ = false;
    bool spilled_ = false;
};

// Turns a stream of vertices (with breaks) into clipped, snapped polylines.
class LineTracer {
public:
    LineTracer(Sink &out, const Box &box) : out_(out), box_(box) {}

    void vertex(double x, double y)
    {
        if (!have_) {
            have_ = true;
            px_ = x;
            py_ = y;
            if (box_.contains(x, y))
                out_.startLine(QPoint(snap(x), snap(y)));
            return;
        }
        double t0, t1;
        if (!clipSegment(px_, py_, x, y, box_, t0, t1)) {
            if (out_.lineOpen())
                out_.endLine();
        } else {
            const double dx = x - px_, dy = y - py_;
            if (t0 > 0 || !out_.lineOpen()) {
                if (out_.lineOpen())
                    out_.endLine();
                out_.startLine(QPoint(snap(px_ + t0 * dx), snap(py_ + t0 * dy)));
            }
            if (t1 < 1) {
                out_.lineTo(QPoint(snap(px_ + t1 * dx), snap(py_ + t1 * dy)));
                out_.endLine();
            } else {
                out_.lineTo(QPoint(snap(x), snap(y)));
            }
        }
        px_ = x;
        py_ = y;
    }

    void lineBreak()
    {
        if (out_.lineOpen())
            out_.endLine();
        have_ = false;
    }

private:
    Sink &out_;
    Box box_;
    bool have_ = false;
    double px_ = 0, py_ = 0;
};

void stamp(Sink &out, const MarkerShape &m, int column, int rowFrom, int rowTo);

struct PlotStyle {
    bool lines;
    bool markers;
    MarkerShape shape;
    int frequency;
};

PlotStyle styleOf(const PlotLook &look);
Ink inkOf(const PlotLook &look);

} // namespace platform::graph

// The graph's measuring: two cursors, the statistics of what is shown, and
// the box that gives both.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace platform::graph {

struct Plot;

struct Measure {
    bool cursorsShown = false;
    bool statisticsShown = false;
    // A cursor is known by its plot's handle, and snapped to a point of it;
    // its x is kept in data units.
    struct Cursor {
        bool placed = false;
        int handle = 0;
        std::size_t index = 0;
        double x = 0;
        // Its plot was deleted, as a program does to draw its plots again:
        // it keeps its x, and until the program's changes of this turn are
        // made it looks for a plot of the same name (an unnamed one: the
        // unnamed plot at the same place), sitting meanwhile on one of the
        // same number or else the first plot. Without plots it is not
        // placed, and waits for some.
        bool waiting = false;
        QString plotName = QString();
        std::size_t position = 0;
        double wantedX = 0;
    };
    Cursor cursors[2];
    // A settling of the waiting cursors is queued for the end of the turn.
    bool settleQueued = false;
    int active = 0; // the one the keys move
    // The box's top left from the plot area's, in pixels; kept on the area.
    QPoint boxOffset{8, 8};
    // What the mouse is doing to them.
    int draggedCursor = -1;
    bool draggingBox = false;
    QPoint boxGrab; // the pointer's place in the box when it was grabbed

    // Counts changes to the cursors, for the box's text.
    std::uint64_t version = 0;
    // The box's text, for one x range, version and data version.
    struct Text {
        bool valid = false;
        double xlo = 0, xhi = 0;
        std::uint64_t version = 0, data = 0;
        QStringList lines;
    };
    Text text;
};

// What a plot's name says of it: a name ending in "번호 N" gives the number
// N, and what comes before it (less the " · " between) the file; any other
// name is all file. The points taken out are written in these columns, and
// a cursor knows its plot by them when the plot is renamed.
struct PlotNameParts {
    QString file, number;
};
PlotNameParts plotNameParts(const QString &name);

// The finite point of `plot` whose x lies nearest x0 (the first of equally
// near ones); the plot's count when it has none.
std::size_t nearestInX(const Plot &plot, double x0);

} // namespace platform::graph

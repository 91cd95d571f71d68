// Pixel-for-pixel comparison of two pictures for the graph tests.
#pragma once

#include <QImage>
#include <QPoint>

#include <string>

// Empty when the pictures are equal; else how many pixels differ, and where
// the first one is.
inline std::string imageDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int n = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                first = QPoint(x, y);
    if (n == 0)
        return "";
    return std::to_string(n) + " pixels differ, first at (" + std::to_string(first.x()) + ", " +
           std::to_string(first.y()) + ")";
}

// Saving a graph as a picture file, apart from any dialog.
#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QSize>

namespace platform {

class GraphWidget;

enum class PictureFormat { Png, Svg };

// The graph as shown (without the pointer's marks) drawn at `size`, as the
// bytes of a PNG file or of an SVG document whose fonts have the size they
// have on screen. Empty when it cannot be made (a side outside 1..10000).
PLATFORM_API QByteArray pictureFile(GraphWidget &graph, QSize size, PictureFormat format);

// Writes pictureFile(...) to `cp949Path` through a new file renamed over
// the target, so an existing file is either replaced whole or left as it
// was. False when nothing was written.
PLATFORM_API bool savePicture(GraphWidget &graph, const char *cp949Path, QSize size, PictureFormat format);

} // namespace platform

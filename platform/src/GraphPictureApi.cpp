// A graph's picture saved to a file from the C interface: the same picture,
// and the same way of writing it, as the graph's menu saves.
#include "Panel.h"
#include "Popups.h"
#include "graph/GraphExport.h"

#include "platform/Platform.h"
#include "platform/ReplacedFile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <strings.h>

namespace {

// The picture's type from the name's ending, in any letter case.
std::optional<platform::PictureFormat> formatOf(const char *path)
{
    const std::size_t length = std::strlen(path);
    if (length > 4 && strcasecmp(path + length - 4, ".png") == 0)
        return platform::PictureFormat::Png;
    if (length > 4 && strcasecmp(path + length - 4, ".svg") == 0)
        return platform::PictureFormat::Svg;
    return std::nullopt;
}

bool usableSide(int side)
{
    return side >= 1 && side <= platform::kMaxPictureSide;
}

} // namespace

int SaveGraphPicture(int panel, int control, const char *path, int width, int height)
{
    // ReplacementRefusal tells the caller of this save's refusal, not of
    // an earlier one's.
    platform::ReplacedFile::forgetRefusal();
    int status;
    platform::GraphWidget *graph = platform::graphOf(panel, control, status);
    if (!graph)
        return status;
    if (!path || !usableSide(width) || !usableSide(height))
        return PLATFORM_ERR_ARGUMENT;
    const std::optional<platform::PictureFormat> format = formatOf(path);
    if (!format)
        return PLATFORM_ERR_ARGUMENT;
    errno = 0;
    if (!platform::savePicture(*graph, path, QSize(width, height), *format))
        return PLATFORM_ERR_WRITE;
    return PLATFORM_OK;
}

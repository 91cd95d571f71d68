// Popups the layer's own widgets ask, beside the C interface's popups.
#pragma once

#include <QSize>
#include <optional>

class QWidget;

namespace platform {

// The size of a picture to save, from kMinPictureSide to kMaxPictureSide
// pixels each way, proposed as `proposed` (a modal "Picture size" dialog
// with OK and Cancel); nullopt when cancelled. A test's answerer takes it
// instead of a person; offscreen without one it is cancelled at once.
constexpr int kMinPictureSide = 16;
constexpr int kMaxPictureSide = 10000;
std::optional<QSize> pictureSizePopup(QWidget *parent, QSize proposed);

} // namespace platform

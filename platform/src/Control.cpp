/*
 * Keeps the table that turns a kind name into a control and holds the behaviour all kinds share.
 * Kinds register a factory by name; createControl looks it up with the kind in a ControlDesc, and
 * the control keeps its own copy of that description. The kind then calls place, which builds the
 * frame and label that the attribute methods work on, so those need place to have run first.
 * Operations special to some kinds are refused here until a kind overrides them.
 */
#include "Control.h"

#include "Panel.h"
#include "Text.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <charconv>
#include <cstdlib>

namespace platform {

namespace {
std::map<std::string, ControlFactory> &kinds()
{
    // Built on first use, since kinds register from initializers of namespace-scope constants in
    // other files, whose order relative to this one is not fixed.
    static std::map<std::string, ControlFactory> table;
    return table;
}
} // namespace

bool registerControlKind(const char *kind, ControlFactory factory)
{
    // A second registration under the same name replaces the first.
    kinds()[kind] = factory;
    // The result gives PLATFORM_CONTROL_KIND a value to initialize its constant with, which is
    // what makes the registration run.
    return true;
}

std::unique_ptr<Control> createControl(Panel &panel, const ControlDesc &desc)
{
    auto it = kinds().find(desc.kind);
    return it == kinds().end() ? nullptr : it->second(panel, desc);
}

std::string ControlDesc::property(const std::string &key, const std::string &fallback) const
{
    auto it = properties.find(key);
    return it == properties.end() ? fallback : it->second;
}

int ControlDesc::intProperty(const std::string &key, int fallback) const
{
    auto it = properties.find(key);
    if (it == properties.end())
        return fallback;
    char *end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The number counts only if it reaches the end of the text: "12" gives 12, "12px" stops at the
    // p and gives the fallback.
    return end && *end == '\0' ? static_cast<int>(v) : fallback;
}

double ControlDesc::doubleProperty(const std::string &key, double fallback) const
{
    auto it = properties.find(key);
    if (it == properties.end())
        return fallback;
    const std::string &text = it->second;
    double v = 0;
    // from_chars ignores the locale, unlike strtod: "1.5" is read whole, while "1,5" stops at the
    // comma and gives the fallback.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    return error == std::errc() && end == text.data() + text.size() ? v : fallback;
}

Control::Control(Panel &panel, const ControlDesc &desc) : panel_(panel), desc_(desc) {}

Control::~Control() = default; // the panel's window owns the widgets

void Control::place(QWidget *body, bool showLabel)
{
    showLabel_ = showLabel;
    frame_ = new QWidget(panel_.canvas());
    auto *layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    labelWidget_ = new QLabel(desc_.label, frame_);
    // A hidden label takes no room in the layout, so the body then fills the whole frame.
    labelWidget_->setVisible(showLabel && !desc_.label.isEmpty());
    layout->addWidget(labelWidget_);
    body->setParent(frame_);
    layout->addWidget(body, 1);
    frame_->setGeometry(desc_.geometry);
}

void Control::fire(int event, intptr_t data1, intptr_t data2)
{
    if (desc_.callback)
        desc_.callback(panel_.handle(), desc_.id, event, nullptr, data1, data2);
}

int Control::setValue(va_list) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::getValue(void *) const { return PLATFORM_ERR_ATTRIBUTE; }

int Control::setAttribute(int attribute, intptr_t value)
{
    // Position and size cases change this copy and break to the shared setGeometry below; the
    // other cases return at once.
    QRect g = frame_->geometry();
    switch (attribute) {
    case ATTR_VISIBLE: frame_->setVisible(value != 0); return PLATFORM_OK;
    // moveLeft keeps the width, where setLeft would keep the right edge: moving a control 100 wide
    // from 10 to 30 leaves it 100 wide, not 80.
    case ATTR_LEFT: g.moveLeft(boundedPosition(value)); break;
    case ATTR_TOP: g.moveTop(boundedPosition(value)); break;
    case ATTR_WIDTH: g.setWidth(boundedSize(value)); break;
    case ATTR_HEIGHT: g.setHeight(boundedSize(value)); break;
    case ATTR_LABEL_TEXT:
        desc_.label = fromAnsi(reinterpret_cast<const char *>(value));
        labelWidget_->setText(desc_.label);
        // Decided again with each text, as it may become empty or stop being so; a label that
        // place was told to hide stays hidden.
        labelWidget_->setVisible(showLabel_ && !desc_.label.isEmpty());
        return PLATFORM_OK;
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
    frame_->setGeometry(g);
    panel_.controlMoved(*this);
    return PLATFORM_OK;
}

int Control::getAttribute(int attribute, void *out) const
{
    if (!out)
        return PLATFORM_ERR_ARGUMENT;
    const QRect g = frame_->geometry();
    int *i = static_cast<int *>(out);
    switch (attribute) {
    // Asks about the frame's own state relative to its parent; isVisible would report 0 for every
    // control while the panel itself is not shown.
    case ATTR_VISIBLE: *i = frame_->isVisibleTo(frame_->parentWidget()) ? 1 : 0; return PLATFORM_OK;
    case ATTR_LEFT: *i = g.left(); return PLATFORM_OK;
    case ATTR_TOP: *i = g.top(); return PLATFORM_OK;
    case ATTR_WIDTH: *i = g.width(); return PLATFORM_OK;
    case ATTR_HEIGHT: *i = g.height(); return PLATFORM_OK;
    case ATTR_LABEL_TEXT: {
        auto ansi = toAnsi(desc_.label);
        // A label that toAnsi cannot convert is handed out as an empty text, still with
        // PLATFORM_OK.
        copyOut(ansi ? *ansi : std::string(), static_cast<char *>(out), 256);
        return PLATFORM_OK;
    }
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
}

int Control::insertItem(int, const char *, va_list) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::deleteItems(int, int) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::setIndex(int) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::getIndex(int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::itemCount(int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::itemLabel(int, char *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::itemValue(int, int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::setItemChecked(int, bool) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::itemChecked(int, int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::setItemDimmed(int, bool) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::setItemTooltip(int, const QString &) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::deleteLines(int, int) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::lineCount(int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::lineLength(int, int *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::lineText(int, char *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::cellValue(PlatformPoint, double *) const { return PLATFORM_ERR_ATTRIBUTE; }
int Control::setCellValue(PlatformPoint, double) { return PLATFORM_ERR_ATTRIBUTE; }
int Control::hideMenuItem(int) { return PLATFORM_ERR_ATTRIBUTE; }

} // namespace platform

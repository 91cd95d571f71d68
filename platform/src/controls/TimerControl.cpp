// A timer: nothing on screen; while enabled, the event loop delivers a tick
// to its callback once per interval.
//
// Resource keys: interval (seconds, 1 when absent), enabled (1 or 0, 1
// when absent).
#include "Control.h"

#include <QTimer>
#include <QWidget>
#include <cmath>

namespace platform {
namespace {

// Wraps a QTimer whose timeouts fire the tick event, with a hidden, empty widget standing in for
// the body a control has to place. The timer is a child of that widget and ends with it.
// Attributes start, stop and re-time it at run time, in milliseconds, while the resource gives
// seconds.
class TimerControl : public Control {
public:
    TimerControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        body_ = new QWidget;
        place(body_, false);
        frame()->hide();
        timer_ = new QTimer(body_);
        timer_->setTimerType(Qt::PreciseTimer);
        const double seconds = desc.doubleProperty("interval", 1.0);
        timer_->setInterval(toMilliseconds(seconds));
        QObject::connect(timer_, &QTimer::timeout, body_, [this] { fire(EVENT_TIMER_TICK); });
        if (desc.intProperty("enabled", 1) != 0)
            timer_->start();
    }

    QWidget *widget() const override { return body_; }

    int setAttribute(int attribute, intptr_t value) override
    {
        switch (attribute) {
        case ATTR_TIMER_ENABLED:
            // Enabling a timer that already runs restarts it, so the current interval begins again
            // from zero.
            if (value != 0)
                timer_->start();
            else
                timer_->stop();
            return PLATFORM_OK;
        case ATTR_TIMER_INTERVAL_MS:
            if (value < 0 || value > INT32_MAX)
                return PLATFORM_ERR_ARGUMENT;
            timer_->setInterval(static_cast<int>(value)); // keeps a running timer running
            return PLATFORM_OK;
        // The frame stays hidden: asking to hide it succeeds with nothing to do, asking to show it
        // is refused.
        case ATTR_VISIBLE: return value ? PLATFORM_ERR_ATTRIBUTE : PLATFORM_OK;
        default: return Control::setAttribute(attribute, value);
        }
    }

    int getAttribute(int attribute, void *out) const override
    {
        if (!out)
            return PLATFORM_ERR_ARGUMENT;
        switch (attribute) {
        case ATTR_TIMER_ENABLED: *static_cast<int *>(out) = timer_->isActive() ? 1 : 0; return PLATFORM_OK;
        case ATTR_TIMER_INTERVAL_MS: *static_cast<int *>(out) = timer_->interval(); return PLATFORM_OK;
        default: return Control::getAttribute(attribute, out);
        }
    }

private:
    // 0.25 gives 250. Written as !(seconds > 0), the test also catches NaN, which yields 0 like
    // negative values do. From 2147483.647 seconds up the result is held at INT32_MAX, since the
    // product would no longer fit an int.
    static int toMilliseconds(double seconds)
    {
        if (!(seconds > 0))
            return 0;
        return seconds >= INT32_MAX / 1000.0 ? INT32_MAX : static_cast<int>(std::lround(seconds * 1000));
    }

    QWidget *body_;
    QTimer *timer_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("timer", platform::TimerControl)

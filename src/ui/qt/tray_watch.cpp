/*
 * Looks for a tray at each timer tick; the look that succeeds ends the ticking and then tells the
 * owner.
 */
#include "ui/qt/tray_watch.h"

namespace spintallies {

TrayWatch::TrayWatch(std::function<bool()> tryAddIcon, std::function<void()> arrived, int intervalMs,
                     QObject* parent)
    : QObject(parent), tryAddIcon_(std::move(tryAddIcon)), arrived_(std::move(arrived)) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
}

bool TrayWatch::Check() {
    if (!tryAddIcon_()) return false;
    // Stopped first, so an event loop run inside arrived_ brings no second look.
    timer_.stop();
    if (arrived_) arrived_();
    return true;
}

}  // namespace spintallies

/*
 * Calls a function on a repeating timer that runs at a normal or a resting interval. Wake and Rest
 * do nothing until Start; Hold and Resume bracket a pause.
 */
#include "ui/qt/tick_pacer.h"

namespace spintallies {

TickPacer::TickPacer(std::function<void()> tick) {
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [tick = std::move(tick)] { tick(); });
}

void TickPacer::Start() {
    started_ = true;
    timer_.start();
}

void TickPacer::Stop() {
    started_ = false;
    timer_.stop();
}

void TickPacer::Wake() {
    if (!started_) return;
    if (resting_) {
        resting_ = false;
        // Restarting brings the next tick within kTickMs instead of waiting out the resting
        // interval.
        timer_.start(kTickMs);
    } else if (!timer_.isActive()) {
        timer_.start(kTickMs);
    }
}

void TickPacer::Rest(bool rest) {
    if (rest == resting_ || !started_) return;
    resting_ = rest;
    timer_.setInterval(rest ? kRestingTickMs : kTickMs);
}

// Pass the result to Resume, so a timer that was already stopped stays stopped.
bool TickPacer::Hold() {
    const bool running = timer_.isActive();
    timer_.stop();
    return running;
}

void TickPacer::Resume(bool wasRunning) {
    if (wasRunning) timer_.start();
}

}  // namespace spintallies

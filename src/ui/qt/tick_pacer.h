// The timer that drives play detection: a tick every 250 ms. With a player
// link that tells of every change it may rest while a tick has nothing to
// wait for, ticking only every 2 s (to take in another writer's change to
// local.dat), until the link wakes it.
#pragma once

#include <QTimer>
#include <functional>

namespace spintallies {

class TickPacer {
public:
    static constexpr int kTickMs = 250;
    static constexpr int kRestingTickMs = 2000;

    explicit TickPacer(std::function<void()> tick);

    // Ticking begins; Stop ends it for good (the program ends).
    void Start();
    void Stop();
    // A change the link told of: full rate again.
    void Wake();
    // The tick's verdict: rest (or not) until the next change.
    void Rest(bool rest);
    bool Resting() const { return resting_; }
    // At full rate.
    bool Ticking() const { return timer_.isActive() && !resting_; }

    // No tick while something runs an event loop of its own (an import with
    // its progress dialog); Resume lets them go on as they were.
    bool Hold();
    void Resume(bool wasRunning);

private:
    QTimer timer_;
    bool started_ = false;  // Start was called and Stop was not
    bool resting_ = false;  // the timer ticks at kRestingTickMs until woken
};

}  // namespace spintallies

// A desktop whose tray comes after the program (a session still starting):
// the program looks for it now and then, puts its icon there when it comes,
// and closes the window that opened for lack of a tray into it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace spintallies {

class TrayWatch : public QObject {
public:
    // tryAddIcon adds the tray icon and says whether there was a tray for it;
    // arrived runs once, right after the icon was added.
    TrayWatch(std::function<bool()> tryAddIcon, std::function<void()> arrived, int intervalMs = 2000,
              QObject* parent = nullptr);

    void Start() { timer_.start(); }
    bool Watching() const { return timer_.isActive(); }
    // One look (what the timer does): true once the tray has come.
    bool Check();

private:
    std::function<bool()> tryAddIcon_;
    std::function<void()> arrived_;
    QTimer timer_;
};

}  // namespace spintallies

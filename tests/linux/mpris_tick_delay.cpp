// mpris-tick-delay: how long the 250 ms tick of play detection takes with the
// MPRIS link, against whatever players are on the session bus (a hung one,
// say). Runs the tick on a Qt timer as the program does, for SECONDS (default
// 20), and prints the longest and the median tick, and how late the timer
// fired at worst. A figure to read, not a test.
//
//   mpris-tick-delay [SECONDS]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "player/mpris/mpris_link.h"
#include "app/player_tick.h"
#include "support/recording_chart_list.h"

using namespace spintallies;
using Steady = std::chrono::steady_clock;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    QTemporaryDir folder;
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    testing::RecordingChartList list;
    LoadProgramData(state, folder.path().toStdString(), clock, files);
    MprisLink link;

    std::vector<double> tickMs, lateMs;
    Steady::time_point last = Steady::now();
    bool first = true;
    int present = 0;
    QTimer timer;
    timer.setInterval(250);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const Steady::time_point start = Steady::now();
        if (!first) lateMs.push_back(std::chrono::duration<double, std::milli>(start - last).count() - 250);
        first = false;
        last = start;
        const TickResult r = PlayerTick(state, link, clock, files, list);
        present += r.PlayerPresent ? 1 : 0;
        tickMs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    });
    timer.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    QCoreApplication::exec();

    if (tickMs.empty()) return 1;
    std::sort(tickMs.begin(), tickMs.end());
    std::sort(lateMs.begin(), lateMs.end());
    std::printf("%zu ticks (%d with a player): tick median %.3f ms, longest %.3f ms; timer late at worst %.3f ms\n",
                tickMs.size(), present, tickMs[tickMs.size() / 2], tickMs.back(),
                lateMs.empty() ? 0.0 : lateMs.back());
    return 0;
}

// mpris-tick-delay: how long the 250 ms tick of play detection takes with the
// MPRIS link, against whatever players are on the session bus (a hung one,
// say). Runs the tick on a Qt timer as the program does, for SECONDS (default
// 20), and prints the longest and the median tick, and how late the timer
// fired at worst. A figure to read, not a test.
//
//   mpris-tick-delay [SECONDS] [--folder DIR] [--send]
//
// --folder counts into that data folder (prefs.dat, local.dat, the journal)
// instead of a new empty one. --send runs the Linux program's sender beside
// the ticks as the program does (a SendWorker with libcurl on the folder,
// woken after each save, told what plays now, its outcome picked up at every
// tick), so that the ticks can be timed while the server of the folder's
// send.conf hangs, fails or takes its time; it prints how the passes ended.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/version.h"
#include "app/send_pass.h"
#include "app/send_worker.h"
#include "app/startup.h"
#include "player/mpris/mpris_link.h"
#include "app/player_tick.h"
#include "send/curl_client.h"
#include "support/recording_chart_list.h"

using namespace spintallies;
using Steady = std::chrono::steady_clock;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    double seconds = 20;
    std::string folderPath;
    bool send = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--send") == 0) {
            send = true;
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folderPath = argv[++i];
        } else {
            seconds = std::atof(argv[i]);
        }
    }
    QTemporaryDir folder;
    if (folderPath.empty()) folderPath = folder.path().toStdString();
    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    testing::RecordingChartList list;
    LoadProgramData(state, folderPath, clock, files);
    MprisLink link;

    std::unique_ptr<SendWorker> sender;
    if (send) {
        SendWorkerSetup setup;
        setup.folder = folderPath;
        setup.clientVersion = kVersion;
        setup.makeClient = [] { return std::make_unique<CurlHttpClient>(); };
        setup.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
        sender = std::make_unique<SendWorker>(std::move(setup));
    }
    std::string playingNowSong;
    std::vector<std::string> outcomes;

    std::vector<double> tickMs, lateMs;
    Steady::time_point last = Steady::now();
    bool first = true;
    int present = 0;
    int saves = 0;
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
        saves += r.Saved ? 1 : 0;
        if (sender) {  // as MainWindow::PickUpSending
            if (r.Saved) sender->Wake();
            if (auto now = PlayingNowOf(r.Song, r.PlayerIdentity, playingNowSong)) sender->PlayingNow(std::move(*now));
            if (auto outcome = sender->TakeOutcome()) outcomes.push_back(SendOutcomeText(*outcome));
        }
        tickMs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    });
    timer.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    QCoreApplication::exec();

    if (tickMs.empty()) return 1;
    std::sort(tickMs.begin(), tickMs.end());
    std::sort(lateMs.begin(), lateMs.end());
    std::printf("%zu ticks (%d with a player, %d saving a play): tick median %.3f ms, longest %.3f ms; "
                "timer late at worst %.3f ms\n",
                tickMs.size(), present, saves, tickMs[tickMs.size() / 2], tickMs.back(),
                lateMs.empty() ? 0.0 : lateMs.back());
    if (sender) {
        std::printf("sender: %zu passes ended during the run%s\n", outcomes.size(),
                    outcomes.empty() ? " (a request in flight all along)" : "");
        for (const std::string& text : outcomes) std::printf("  %s\n", text.c_str());
    }
    return 0;
}

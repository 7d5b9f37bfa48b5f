// spintallies: counts the songs any MPRIS player plays and shows the charts
// in a skinned window opened from the tray.
//
//   spintallies [--show] [--version] [--help]
//
// --show opens the window at once instead of leaving it hidden in the tray;
// --version prints the version and ends; --help says this and ends.
// Statistics and preferences live in $XDG_DATA_HOME/spintallies (normally
// ~/.local/share/spintallies), the choice of players that count in
// $XDG_CONFIG_HOME/spintallies/players.conf; the window outline
// SpinTallies.dat lies beside the program or in its share/spintallies folder.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/errors.h"
#include "core/version.h"
#include "app/startup.h"
#include "player/mpris/mpris_link.h"
#include "ui/qt/app_files.h"
#include "ui/qt/autostart.h"
#include "ui/qt/main_window.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/players_page.h"
#include "ui/qt/start_page.h"
#include "ui/qt/tray_watch.h"

using namespace spintallies;

namespace {

// Start-up failures: one message naming the file and the problem, on the
// terminal and, where there is a screen to show it on, in a message box.
int Fail(const QString& text) {
    std::fprintf(stderr, "spintallies: %s\n", text.toUtf8().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal")) {
        QMessageBox::critical(nullptr, QStringLiteral("SpinTallies"), text);
    }
    return 1;
}

}  // namespace

constexpr const char* kUsage =
    "Usage: spintallies [--show] [--version] [--help]\n"
    "Counts the songs any MPRIS player plays and shows your top tracks, artists and\n"
    "albums of the week, the month and all time, from the tray.\n"
    "\n"
    "  --show     open the window at once instead of starting in the tray\n"
    "  --version  print the version and end\n"
    "  --help     print this and end\n"
    "\n"
    "The statistics are kept in $XDG_DATA_HOME/spintallies (normally\n"
    "~/.local/share/spintallies). spintallies-cli shows and changes them from the\n"
    "command line (spintallies-cli --help, man spintallies-cli).\n";

int main(int argc, char** argv) {
    bool showAtStart = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--show") == 0) showAtStart = true;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("spintallies %s\n", kVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("spintallies"));
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string folder = UserDataFolder();
    const QString folderText = QString::fromStdString(folder);
    std::string reason;
    if (!MakeFolder(folder, reason)) {
        return Fail(QStringLiteral("%1: the data folder cannot be created (%2)")
                        .arg(folderText, QString::fromStdString(reason)));
    }
    // One copy per user: a second one asks the first to show its window and
    // ends, silently. Any other reason not to get the lock is a failure.
    SingleCopyLock single = TakeSingleCopyLock(folder);
    if (single.otherCopyRuns) {
        AskRunningCopyToShow(folder);
        return 0;
    }
    if (!single.lock) {
        return Fail(QStringLiteral("%1: the data folder cannot be used (%2)")
                        .arg(folderText, QString::fromStdString(single.problem)));
    }

    // Start at login, chosen in an earlier version, goes on under today's id.
    MoveEarlierAutostartEntry(EarlierAutostartEntryPath(), AutostartEntryPath());

    AppState state;
    SystemClock clock;
    DiskFileSystem files;
    // Which players count: every one but web browsers, unless chosen otherwise.
    const std::string playersFile = PlayersFilePath();
    MprisLink player(QDBusConnection::sessionBus(), LoadPlayerChoices(playersFile, files));
    MainWindow window(state, player, clock, files);
    window.settingsFile = QString::fromStdString(WindowSettingsFilePath());
    window.SetOptionsPages([&](OptionsDialog& dialog) {
        AddPlayersPage(dialog, player, files, playersFile);
        AddStartPage(dialog);
    });
    try {
        LoadProgramData(state, folder, clock, files);
    } catch (const SpinTalliesError& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    window.BuildFirstChart();

    const bool tray = window.AddTrayIcon();
    if (!tray) {
        std::fprintf(stderr, "spintallies: this desktop has no system tray; the window stays open instead\n");
    }

    const std::string outline = OutlineFilePath();
    std::string outlineBytes;
    try {
        outlineBytes = files.ReadAll(outline);
    } catch (const SpinTalliesError&) {
        return Fail(QStringLiteral("%1: the window outline file was not found").arg(QString::fromStdString(outline)));
    }
    if (outlineBytes.empty()) {
        return Fail(QStringLiteral("%1: the window outline file is empty").arg(QString::fromStdString(outline)));
    }
    window.ApplyOutline(outlineBytes);
    ListenForShowRequests(folder, &window, [&window] { window.ShowFromTray(); });
    // Players are remembered as they come, for the Players page of later runs.
    QTimer rememberPlayers;
    QObject::connect(&rememberPlayers, &QTimer::timeout, [&] { RememberSeenPlayers(player, files, playersFile); });
    rememberPlayers.start(3000);
    if (showAtStart || !tray) window.ShowFromTray();
    // A tray that comes later (a desktop still starting) gets the icon then,
    // and the window that opened only for lack of a tray goes into it.
    TrayWatch trayWatch([&window] { return window.AddTrayIcon(); },
                        [&window, showAtStart] {
                            std::fprintf(stderr, "spintallies: the system tray has come; the icon is there now\n");
                            if (!showAtStart) window.HideToTray();
                        });
    if (!tray) trayWatch.Start();
    window.StartTicking();
    return QApplication::exec();
}

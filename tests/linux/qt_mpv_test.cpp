// The open window counting a play from a real mpv: the 250 ms timer, the MPRIS
// link, local.dat in the data folder and the weekly chart on show; the timer
// resting while there is nothing to wait for.
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"
#include "app/startup.h"
#include "linux/mpv_player.h"
#include "player/mpris/mpris_link.h"
#include "support/temp_folder.h"
#include "ui/qt/main_window.h"

using namespace spintallies;
using spintallies::testing::MakeMp3;
using spintallies::testing::MpvPlayer;
using spintallies::testing::TempFolder;
using spintallies::testing::TestPlayer;

class QtMpvTest : public QObject {
    Q_OBJECT

private slots:
    void playPastTheTargetShowsInTheWeeklyChart() {
        if (testing::MpvProgram().empty() || testing::MpvMprisPlugin().empty()) {
            if (std::getenv("CI")) QFAIL("mpv or mpv-mpris is not installed");
            QSKIP("mpv or mpv-mpris is not installed");
        }
        TempFolder data, music;
        AppState state;
        SystemClock clock;
        DiskFileSystem files;
        MprisLink link;
        LoadProgramData(state, data.path, clock, files);
        state.settings.Target = 2;
        MainWindow window(state, link, clock, files);
        window.BuildFirstChart();
        window.ShowFromTray();
        window.StartTicking();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        auto* indicator = window.findChild<QWidget*>(QStringLiteral("imgWinampOn"));
        QCOMPARE(tree->topLevelItemCount(), 0);

        const std::string file = music.File("song.mp3");
        MakeMp3(file, 10, "Window Artist", "Window Song", "Window Album");
        {
            MpvPlayer mpv({file});
            QVERIFY(mpv.Started());
            QTRY_VERIFY_WITH_TIMEOUT(indicator->isVisible(), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 20000);
            QTreeWidgetItem* row = tree->topLevelItem(0);
            QCOMPARE(row->text(0), QStringLiteral("1"));
            QCOMPARE(row->text(1), QStringLiteral("Window Artist"));
            QCOMPARE(row->text(2), QStringLiteral("Window Song"));
            QCOMPARE(row->text(3), QStringLiteral("Window Album"));
            QCOMPARE(row->text(4), QStringLiteral("1"));
            QVERIFY(data.Has("local.dat"));
            // The light's tip names mpv; the tray's names the song and that it counted.
            QCOMPARE(indicator->toolTip(), QStringLiteral("Player: mpv (its plays are counted)"));
            QTRY_COMPARE_WITH_TIMEOUT(window.TrayTip(), QStringLiteral("SpinTallies\nWindow Artist - Window Song: counted"),
                                      5000);
            QTest::qWait(1500);  // counted once
            QCOMPARE(row->text(4), QStringLiteral("1"));
            // The play is counted: the timer rests until the player changes.
            QVERIFY(!window.Ticking());
        }
        // The player is gone: the link wakes the timer and the indicator goes out.
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
        QCOMPARE(window.TrayTip(), QStringLiteral("SpinTallies"));
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("imgPlayerLabel"))->toolTip(),
                 QStringLiteral("No player is connected: start mpv, VLC or another MPRIS player"));
        QVERIFY(!window.Ticking());  // no player: nothing to wait for
        // A player appears: the timer runs while its play is under way.
        TestPlayer player({}, {"|Song|60"});
        QVERIFY(player.Started());
        QTRY_VERIFY_WITH_TIMEOUT(indicator->isVisible(), 10000);
        QVERIFY(window.Ticking());
        // Its song has no file and the player names no artist, so nothing names it
        // as tags would: handled at the target, not recorded; then the timer rests.
        QTRY_VERIFY_WITH_TIMEOUT(state.detector.PlayLogged, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Ticking(), 5000);
        QCOMPARE(tree->topLevelItemCount(), 1);
    }

    // Resting, the timer still ticks now and then: another writer's plays
    // (the command line's) show within a few seconds.
    void restingWindowShowsAnotherWritersPlays() {
        TempFolder data;
        AppState state;
        SystemClock clock;
        DiskFileSystem files;
        MprisLink link;
        LoadProgramData(state, data.path, clock, files);
        MainWindow window(state, link, clock, files);
        window.BuildFirstChart();
        window.ShowFromTray();
        window.StartTicking();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Ticking(), 10000);  // no player: the timer rests
        {
            const std::string path = data.File("local.dat");
            FileLock lock = files.Lock(path, std::chrono::milliseconds(1000));
            SongTable table;
            Periods periods;
            LoadOrStartStatistics(table, periods, path, clock.Today(), files);
            AddPlayToTable(table, periods, NowPlaying{"Imported", "Tune", ""}, clock.Today());
            SaveStatistics(table, path, files);
        }
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 15000);
        QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("Imported"));
        QVERIFY(!window.Ticking());
    }

    // A link that cannot tell of changes (Winamp's) keeps the timer going.
    void timerNeverRestsWithALinkThatCannotTell() {
        struct StoppedPlayer : PlayerLink {
            bool IsPlayerRunning() override { return false; }
            PlayState GetPlayState() override { return PlayState::Stopped; }
            double GetPlayPositionMs() override { return 0; }
            int32_t GetTrackLengthSeconds() override { return 0; }
            std::string GetCleanTitle() override { return ""; }
            std::string GetCurrentFilePath() override { return ""; }
        } player;
        TempFolder data;
        AppState state;
        SystemClock clock;
        DiskFileSystem files;
        LoadProgramData(state, data.path, clock, files);
        MainWindow window(state, player, clock, files);
        window.StartTicking();
        QTest::qWait(700);
        QVERIFY(window.Ticking());
    }
};

QTEST_MAIN(QtMpvTest)
#include "qt_mpv_test.moc"

// The open window counting a play from a real mpv: the 250 ms timer, the MPRIS
// link, local.dat in the data folder and the weekly chart on show.
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

#include "core/clock.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "linux/mpv_player.h"
#include "player/mpris/mpris_link.h"
#include "support/temp_folder.h"
#include "ui/qt/main_window.h"

using namespace spintallies;
using spintallies::testing::MakeMp3;
using spintallies::testing::MpvPlayer;
using spintallies::testing::TempFolder;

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
            QTRY_VERIFY_WITH_TIMEOUT(indicator->isVisible(), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 10000);
            QTreeWidgetItem* row = tree->topLevelItem(0);
            QCOMPARE(row->text(0), QStringLiteral("1"));
            QCOMPARE(row->text(1), QStringLiteral("Window Artist"));
            QCOMPARE(row->text(2), QStringLiteral("Window Song"));
            QCOMPARE(row->text(3), QStringLiteral("Window Album"));
            QCOMPARE(row->text(4), QStringLiteral("1"));
            QVERIFY(data.Has("local.dat"));
            QTest::qWait(1500);  // counted once
            QCOMPARE(row->text(4), QStringLiteral("1"));
        }
        // The player is gone: the indicator goes out.
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 3000);
    }
};

QTEST_MAIN(QtMpvTest)
#include "qt_mpv_test.moc"

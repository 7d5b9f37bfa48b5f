// The options dialog's Players page on the offscreen platform, against test
// MPRIS players on a private session bus: the players seen and those chosen
// before, browsers left out by default, Apply writing players.conf and
// handing the choice to the link, prefs.dat as before.
#include <QCheckBox>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <cstdlib>

#include "core/clock.h"
#include "core/file_io.h"
#include "app/startup.h"
#include "linux/mpv_player.h"
#include "player/mpris/mpris_link.h"
#include "support/temp_folder.h"
#include "ui/qt/main_window.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/players_page.h"
#include "ui/qt/start_page.h"

using namespace spintallies;
using spintallies::testing::TempFolder;
using spintallies::testing::TestPlayer;

// Follows a player choice from the bus to the dialog and back. MprisLink reports the players,
// AddPlayersPage turns them and the stored choices into check boxes, and Apply or
// RememberSeenPlayers writes the result to players.conf, from which a later link starts. Each test
// that opens a window builds its own folders, state and link, and waits for the link to hear of
// the players before the window opens, because the list is then checked without waiting. The last
// test covers just where players.conf lies.
class QtPlayersPageTest : public QObject {
    Q_OBJECT

private slots:
    void listsPlayersAndSavesTheChoice() {
        TempFolder data, config;
        const std::string file = config.File("spintallies/players.conf");
        DiskFileSystem files;
        SystemClock clock;
        AppState state;
        LoadProgramData(state, data.path, clock, files);

        TestPlayer music({"--name", "musicbox", "--identity", "Music Box"}, {"Band|Song|60"});
        // The instance suffix is part of the bus name but not of the key: the page and
        // players.conf say "chromium", while FollowedPlayer gives the full name with
        // ".instance77".
        TestPlayer browser({"--name", "chromium.instance77", "--identity", "Chromium"}, {"Video|Clip|60"});
        QVERIFY(music.Started() && browser.Started());
        // Chosen before: a player not on the bus now, left out.
        PlayerChoices before;
        // The three values are the key, the shown name and whether its plays count.
        before.entries = {{"spotify", "Spotify", false}};
        MprisLink link(QDBusConnection::sessionBus(), before);
        QTRY_COMPARE_WITH_TIMEOUT(link.SeenPlayers().size(), size_t{2}, 5000);
        // A player can be listed before its identity has arrived, so reaching two players is not
        // enough; the page's row text needs the shown name.
        QTRY_VERIFY_WITH_TIMEOUT(link.SeenPlayers()[0].shownName == "Chromium", 5000);

        MainWindow window(state, link, clock, files);
        // The lambda holds link, files and file by reference, so they are declared before the
        // window and outlive it.
        window.SetOptionsPages([&](OptionsDialog& d) { AddPlayersPage(d, link, files, file); });
        window.ShowOptions();
        OptionsDialog* d = window.Options();
        QVERIFY(d);
        // One added page makes five tabs. Added pages start at index 2, after the dialog's first
        // two and before its last two.
        QCOMPARE(d->Tabs()->count(), 5);  // the Names and Send plays pages last
        QCOMPARE(d->Tabs()->tabText(2), QStringLiteral("Players"));
        QVERIFY(!d->Panel(2)->isVisible());
        d->Tabs()->setCurrentIndex(2);
        QVERIFY(d->Panel(2)->isVisible() && !d->Panel(0)->isVisible());

        auto* list = d->findChild<QListWidget*>(QStringLiteral("lstPlayers"));
        QVERIFY(list);
        // Two players on the bus plus Spotify, which is known just from the earlier choice.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Chromium (chromium)"));
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);  // a browser
        QCOMPARE(list->item(1)->text(), QStringLiteral("Music Box (musicbox)"));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(list->item(2)->text(), QStringLiteral("Spotify (spotify)"));
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);  // as chosen before

        // The browser is not followed until it is chosen.
        music.Command("pause");
        // Gives the pause time to reach the link. The browser is now the one playing, so if Music
        // Box is still followed, it is the choice that decides and not the play state.
        QTest::qWait(300);
        link.IsPlayerRunning();
        QCOMPARE(link.FollowedPlayer(), QStringLiteral("org.mpris.MediaPlayer2.musicbox"));
        // Both boxes are flipped, so the file, the link's choices and the followed player must all
        // change.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(d->Apply());
        // One line per row of the list: count or skip, the key and the shown name, parted by tabs.
        // Spotify keeps its line although it is not running.
        QCOMPARE(QString::fromStdString(config.Read("spintallies/players.conf")),
                 QStringLiteral("count\tchromium\tChromium\nskip\tmusicbox\tMusic Box\nskip\tspotify\tSpotify\n"));
        QVERIFY(PlayerCounts(link.Choices(), "chromium", "", ""));
        QVERIFY(!PlayerCounts(link.Choices(), "musicbox", "", ""));
        // The same link moves to the browser without being rebuilt, so Apply takes effect at once.
        link.IsPlayerRunning();
        QCOMPARE(link.FollowedPlayer(), QStringLiteral("org.mpris.MediaPlayer2.chromium.instance77"));
        // prefs.dat keeps its four keys.
        QCOMPARE(QString::fromLatin1(data.Read("prefs.dat").c_str()).count(QLatin1Char('=')), 4);

        // The next run starts from the file.
        const PlayerChoices loaded = LoadPlayerChoices(file, files);
        QCOMPARE(loaded.entries.size(), size_t{3});
        QVERIFY(loaded.entries[0].counts && !loaded.entries[1].counts);
        // A file that does not exist gives no entries, as on a first run.
        QVERIFY(LoadPlayerChoices(config.File("none/players.conf"), files).entries.empty());
    }

    // The dialog as the program builds it: the Players page, then the Start
    // page; each tab shows its own panel only, and Apply runs both pages.
    void playersAndStartPagesTogether() {
        TempFolder data, config;
        // Sends the autostart entry into the temporary folder, so that the test leaves the user's
        // real login settings alone.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path));
        const std::string file = config.File("spintallies/players.conf");
        const std::string entry = config.File("autostart/page.spintallies.SpinTallies.desktop");
        DiskFileSystem files;
        SystemClock clock;
        AppState state;
        LoadProgramData(state, data.path, clock, files);
        TestPlayer music({"--name", "musicbox", "--identity", "Music Box"}, {"Band|Song|60"});
        QVERIFY(music.Started());
        MprisLink link(QDBusConnection::sessionBus(), PlayerChoices{});
        QTRY_COMPARE_WITH_TIMEOUT(link.SeenPlayers().size(), size_t{1}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(link.SeenPlayers()[0].shownName == "Music Box", 5000);

        MainWindow window(state, link, clock, files);
        // The order of these calls sets the tab order: Players gets index 2 and Start index 3.
        window.SetOptionsPages([&](OptionsDialog& d) {
            AddPlayersPage(d, link, files, file);
            AddStartPage(d);
        });
        window.ShowOptions();
        OptionsDialog* d = window.Options();
        QVERIFY(d);
        QCOMPARE(d->Tabs()->count(), 6);  // the Names and Send plays pages last
        QCOMPARE(d->Tabs()->tabText(2), QStringLiteral("Players"));
        QCOMPARE(d->Tabs()->tabText(3), QStringLiteral("Start"));
        auto* list = d->findChild<QListWidget*>(QStringLiteral("lstPlayers"));
        auto* atLogin = d->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"));
        QVERIFY(list && atLogin);
        // Checks all 36 pairs of tab and panel, and leaves the last tab current for the key press
        // below.
        for (int shown = 0; shown < 6; ++shown) {
            d->Tabs()->setCurrentIndex(shown);
            for (int i = 0; i < 6; ++i) QCOMPARE(d->Panel(i)->isVisible(), i == shown);
        }
        // The last tab is on show, so isVisible would be false for both widgets; isVisibleTo asks
        // whether they would show if their panel did.
        QVERIFY(list->isVisibleTo(d->Panel(2)) && atLogin->isVisibleTo(d->Panel(3)));
        QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);  // from the last tab to the first
        QCOMPARE(d->Tabs()->currentIndex(), 0);

        list->item(0)->setCheckState(Qt::Unchecked);
        atLogin->setChecked(true);
        QVERIFY(d->Apply());
        QCOMPARE(QString::fromStdString(config.Read("spintallies/players.conf")),
                 QStringLiteral("skip\tmusicbox\tMusic Box\n"));
        QVERIFY(files.Exists(entry));
        QVERIFY(data.Has("prefs.dat"));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A player seen once is listed in later runs, when it is not running:
    // it is written to players.conf as it comes, with the choice it has now.
    void playersSeenBeforeAreRemembered() {
        TempFolder data, config;
        const std::string file = config.File("spintallies/players.conf");
        DiskFileSystem files;
        SystemClock clock;
        AppState state;
        LoadProgramData(state, data.path, clock, files);
        {
            TestPlayer music({"--name", "musicbox", "--identity", "Music Box"}, {"Band|Song|60"});
            TestPlayer browser({"--name", "chromium.instance9", "--identity", "Chromium"}, {"Video|Clip|60"});
            QVERIFY(music.Started() && browser.Started());
            PlayerChoices before;
            before.entries = {{"spotify", "Spotify", false}};
            // Declared after the test players, so at the end of the block the link goes first and
            // then the players leave the bus.
            MprisLink link(QDBusConnection::sessionBus(), before);
            QTRY_COMPARE_WITH_TIMEOUT(link.SeenPlayers().size(), size_t{2}, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(link.SeenPlayers()[0].shownName == "Chromium", 5000);
            QVERIFY(RememberSeenPlayers(link, files, file));
            QVERIFY(!RememberSeenPlayers(link, files, file));  // nothing new: nothing written
            // The earlier entry stays first and new players are appended, unlike after Apply,
            // which writes in list order. The browser is stored as skip and the music player as
            // count, their defaults.
            QCOMPARE(QString::fromStdString(config.Read("spintallies/players.conf")),
                     QStringLiteral("skip\tspotify\tSpotify\nskip\tchromium\tChromium\ncount\tmusicbox\tMusic Box\n"));
        }
        // The next run, with neither player on the bus.
        MprisLink link(QDBusConnection::sessionBus(), LoadPlayerChoices(file, files));
        // Gives any name still on the bus time to show up, so that the empty list means something.
        QTest::qWait(300);
        QVERIFY(link.SeenPlayers().empty());
        MainWindow window(state, link, clock, files);
        window.SetOptionsPages([&](OptionsDialog& d) { AddPlayersPage(d, link, files, file); });
        window.ShowOptions();
        auto* list = window.Options()->findChild<QListWidget*>(QStringLiteral("lstPlayers"));
        QVERIFY(list);
        QCOMPARE(list->count(), 3);
        // Rows are not in file order: Spotify comes first in the file but last here.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Chromium (chromium)"));
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Music Box (musicbox)"));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(list->item(2)->text(), QStringLiteral("Spotify (spotify)"));
    }

    void playersFileFollowsXdgConfigHome() {
        const QByteArray home = qgetenv("HOME");
        // A made-up home makes the fallback path predictable; the real one is put back at the end.
        qputenv("HOME", "/home/someone");
        qputenv("XDG_CONFIG_HOME", "/tmp/conf/");
        QCOMPARE(PlayersFilePath(), std::string("/tmp/conf/spintallies/players.conf"));
        // A relative XDG_CONFIG_HOME is ignored, as if it were unset. The absolute one above is
        // used, and its trailing slash is not doubled.
        qputenv("XDG_CONFIG_HOME", "relative/conf");
        QCOMPARE(PlayersFilePath(), std::string("/home/someone/.config/spintallies/players.conf"));
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(PlayersFilePath(), std::string("/home/someone/.config/spintallies/players.conf"));
        qputenv("HOME", home);
    }
};

// Creates the application object that widgets need before running the slots. The moc include below
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(QtPlayersPageTest)
#include "qt_players_page_test.moc"

// The Linux window and dialogs on the offscreen platform: the nine charts
// through the buttons and the header clicks, the menus, the outline, the
// options dialog's filter, Ctrl+Tab and Apply, the About dialog, long names
// and the keys.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/app_state.h"
#include "app/player_tick.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "core/version.h"
#include "app/startup.h"
#include "stats/record_play.h"
#include "stats/statistics_file.h"
#include "support/recording_chart_list.h"
#include "support/temp_folder.h"
#include "ui/model/skin_geometry.h"
#include "ui/model/skin_palette.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/app_files.h"
#include "ui/qt/import_files.h"
#include "ui/qt/main_window.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/picture_widgets.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/autostart.h"
#include "ui/qt/start_page.h"
#include "ui/qt/name_dialog.h"
#include "ui/qt/names_page.h"
#include "ui/qt/plays_dialog.h"
#include "ui/qt/year_dialog.h"
#include "ui/model/recent_plays.h"
#include "ui/model/year_in_review.h"

using namespace spintallies;
using spintallies::testing::RecordingChartList;
using spintallies::testing::TempFolder;

namespace {

// A player that is there and stopped, or not there at all; a broken one makes
// every tick fail.
// With `playing` set it plays `title`, 4 minutes long, past its first seconds.
struct StillPlayer : PlayerLink {
    // The window asks this same object at its ticks, so a test can change the fields after the
    // window is built and see the effect at the next Tick.
    bool running = false;
    // Tested before `running`, so a broken player throws whatever the other fields say; the
    // exception reaches the window's Tick, which turns it into a message box.
    bool broken = false;
    // Switches state, position and length together, so the window never sees a song that plays
    // with no length, or one that is stopped at 5 seconds.
    bool playing = false;
    std::string title;
    // Ends up in the tip of the player light: "mpv" gives "Player: mpv (its plays are counted)".
    std::string identity;
    bool IsPlayerRunning() override {
        if (broken) throw std::runtime_error("the player cannot be asked");
        return running;
    }
    PlayState GetPlayState() override { return playing ? PlayState::Playing : PlayState::Stopped; }
    // The position stays at 5000 ms however long the song "plays". Time passes in these tests
    // through `clock.seconds`, not through the player.
    double GetPlayPositionMs() override { return playing ? 5000 : 0; }
    // A length of 240 seconds is shorter than the 300 seconds by which the tests move the clock,
    // so one such step takes in the whole song.
    int32_t GetTrackLengthSeconds() override { return playing ? 240 : 0; }
    std::string GetCleanTitle() override { return title; }
    // With no file path a song is known by its title alone. The tests that let this player play a
    // song set `Counting` to AnySong before the first tick.
    std::string GetCurrentFilePath() override { return ""; }
    std::string GetPlayerIdentity() override { return identity; }
};

enum Action { kPress, kRelease, kClickHeader };

struct Step {
    Action action;
    int button = 0;          // ChartButton for presses and releases
    const char* caption = "";  // the header clicked
};

// What the list shows now, as the recording list holds it.
std::vector<testing::RecordedRow> RowsOf(QTreeWidget* tree) {
    std::vector<testing::RecordedRow> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        testing::RecordedRow row;
        // Column 0 becomes `text` and the other columns become `cells`, so a cell's number is one
        // less than its column's: the title in column 2 is `cells[1]`. The texts are turned back
        // with ToCp1252 because RefreshChart hands its strings to the recording list in that
        // stored form; comparing Qt strings with them directly would not compare like with like.
        row.text = ToCp1252(item->text(0));
        for (int c = 1; c < tree->columnCount(); ++c) row.cells.push_back(ToCp1252(item->text(c)));
        rows.push_back(row);
    }
    return rows;
}

// Reads the header item, so the result follows the chart kind on show: five captions for tracks,
// three for artists or albums.
QStringList Captions(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->columnCount(); ++i) out << tree->headerItem()->text(i);
    return out;
}

// These are the widths the header really uses, which can differ by a few pixels between two ways
// to the same chart; see the width lists in nineCharts_data.
QList<int> Widths(QTreeWidget* tree) {
    QList<int> out;
    for (int i = 0; i < tree->columnCount(); ++i) out << tree->header()->sectionSize(i);
    return out;
}

// The disk, except that writing prefs.dat fails while `failPrefs` is set.
struct PrefsFailingFiles : DiskFileSystem {
    // Read at the moment of writing, so a test can let a save fail and then let the same save
    // succeed without building a new window.
    bool failPrefs = false;
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        // The throw comes before the base class touches the disk, so a failed save leaves no
        // prefs.dat behind where there was none. The name is compared without its folder, and
        // writes of other files go through to the disk as usual.
        if (failPrefs && FileNameOf(path) == "prefs.dat") {
            throw SpinTalliesError(ErrorKind::Io, path, "the file cannot be written");
        }
        DiskFileSystem::ReplaceWhole(path, bytes);
    }
};

// The message boxes on show.
QList<QMessageBox*> MessageBoxes() {
    // Hidden boxes are left out, so a box that was closed but not yet deleted does not count. The
    // result is a list of its own, which lets CloseMessageBoxes close boxes while it walks through
    // it.
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
    }
    return boxes;
}

void CloseMessageBoxes() {
    for (QMessageBox* box : MessageBoxes()) box->close();
    // close() may leave a deletion waiting in the event queue. Sending the waiting deletions here
    // carries them out at once, so the next step of a test does not meet remains of the old boxes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where a cell's text ends: the rightmost column of `shot` within `cell`
// that differs from `bare` (the same place without the text), -1 when none;
// and the rows of ink in that column and in the whole cell.
struct Ink {
    // Stays -1 when the cell shows no text. Callers check `lastColumn` for this before they use
    // the row numbers, which are meaningless for a blank cell.
    int firstColumn = -1;
    int lastColumn = -1;
    // The starting values are the wrong way round on purpose: the first ink pixel beats both
    // INT_MAX in std::min and -1 in std::max, so no special case is needed for it.
    int top = INT_MAX, bottom = -1;          // the cell's ink rows
    int lastTop = INT_MAX, lastBottom = -1;  // the last column's ink rows
};

Ink InkOf(const QImage& shot, const QImage& bare, const QRect& cell) {
    auto differs = [&](int x, int y) {
        // Compares two pictures of the same place, one with and one without the text, so the row's
        // background and the movement mark cancel out. The differences of red, green and blue are
        // added: (10, 20, 30) gives exactly 60 and does not count, so faint smoothing at a
        // letter's edge is not taken for ink.
        const QColor a = shot.pixelColor(x, y), b = bare.pixelColor(x, y);
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
    };
    Ink ink;
    // Columns run from left to right in the outer loop. That order makes the first hit the
    // leftmost ink column and lets each later column with ink replace the one before as the last;
    // swapping the two loops would break both.
    for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            if (!differs(x, y)) continue;
            if (ink.firstColumn < 0) ink.firstColumn = x;
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // The first ink pixel of a new column starts that column's top and bottom afresh.
            // Without the reset `lastTop` and `lastBottom` would cover the whole text, and the
            // check for a low ellipsis could not tell it from a tall letter.
            if (x != ink.lastColumn) {
                ink.lastColumn = x;
                ink.lastTop = INT_MAX;
                ink.lastBottom = -1;
            }
            ink.lastTop = std::min(ink.lastTop, y);
            ink.lastBottom = std::max(ink.lastBottom, y);
        }
    }
    return ink;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, which the comparisons before and after an
    // import need. A file that cannot be opened gives an empty string, not an error, so a caller
    // that needs the file checks for that itself.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Qt Test runs the private slots in the order they stand here, with `init` before and `cleanup`
// after each test function and each of its data rows. A slot whose name ends in `_data` fills the
// table for the slot of the same name. The methods under plain `private:` sections are taken up by
// moc too but are not run as tests only while they stay out of `private slots:`.
class QtWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds local.dat, the journal, prefs.dat and the other files of one test. A new one is made
    // for each run of `init`, so plays and settings stored by one test are not found by the next.
    std::unique_ptr<TempFolder> folder;
    // Shared with the window by reference: tests change settings and tables here and the window
    // works with them, and what the dialogs store can be read back here.
    AppState state;
    // The time of the tests stands still until it is moved by hand: `today` is the calendar day
    // and `seconds` the running time between ticks.
    FixedClock clock;
    PrefsFailingFiles files;
    // `init` renews the folder, the state and the window but not this object, the file system or
    // `clock.seconds`. What a test sets in them is still set when the next one starts unless it is
    // put back.
    StillPlayer player;
    // Declared last and so destroyed first, as it works with the members above it until its end.
    std::unique_ptr<MainWindow> window;

    void Record(const char* artist, const char* title, const char* album, SerialDay day, int times) {
        // The clock stays on this day afterwards, so the caller has to put it where the test
        // should stand. `init` does so after its plays, while the year dialog test relies on it:
        // its play of 4 January 2027 also makes that day today.
        clock.today = day;
        for (int i = 0; i < times; ++i) {
            // One call is one play, written to local.dat at once. `times` therefore means that
            // many saves, not one play with a larger count.
            RecordPlay(state.store.table, state.store.periods, NowPlaying{artist, title, album}, day,
                       state.data.statistics, files);
        }
    }

    // The kind as its column header names it.
    static QString KindCaption(ChartKind kind) {
        // The track chart has no column named after its kind, so its first column, "Pos", stands
        // for it. The header tests click the same captions, which lets a data row use one word for
        // the click and for the chart it leads to.
        switch (kind) {
            case ChartKind::Artists: return QStringLiteral("Artist");
            case ChartKind::Albums: return QStringLiteral("Album");
            default: return QStringLiteral("Pos");
        }
    }

    // Found by object name at each call. The columns of this one widget are set up anew when the
    // chart kind changes, so captions and rows must be read after a click, not kept from before
    // it.
    QTreeWidget* Tree() { return window->findChild<QTreeWidget*>(QStringLiteral("ListView1")); }

    // False for a hidden widget and also for a name that no widget has. A widget counts as visible
    // only while its parents are shown as well, so these checks need the window on screen.
    bool Visible(const char* name) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    }

    void ClickHeader(const QString& caption, Qt::MouseButton with = Qt::LeftButton) {
        QTreeWidget* tree = Tree();
        for (int i = 0; i < tree->columnCount(); ++i) {
            if (tree->headerItem()->text(i) == caption) {
                QHeaderView* header = tree->header();
                // The middle of the section keeps clear of its edges, where a press would begin
                // resizing the column. The position is in the viewport's coordinates because the
                // header receives its mouse events there.
                const QPoint at(header->sectionViewportPosition(i) + header->sectionSize(i) / 2, header->height() / 2);
                QTest::mouseClick(header->viewport(), with, {}, at);
                return;
            }
        }
        // QFAIL marks the running test as failed but returns from this helper alone; the caller
        // goes on with its next line. The same holds for the checks inside the other helpers and
        // the lambdas below.
        QFAIL(qPrintable(QStringLiteral("no header ") + caption));
    }

    // A right-click as the desktop delivers it, on a point of the rows.
    void RightClickRows(QPoint inRows) {
        // Goes to the native window, not to the list. Qt then finds the widget under the point and
        // makes the context-menu event itself, as it does for a real mouse; a click sent straight
        // to the viewport would go round that path. The point is mapped to window coordinates,
        // which this form of mouseClick expects.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, Tree()->viewport()->mapTo(window.get(), inRows));
    }

    // A separator is written as "-", so one comparison covers the items, their order and the place
    // of the line between them.
    static QStringList ActionTexts(const QMenu* menu) {
        QStringList out;
        for (const QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

private slots:
    // The data every test starts from: Alpha's "One" 3 times and Beta's "Two" twice in the week of
    // 29 November; then Alpha's "Three" 4 times, Gamma's "Four" once, "Two" twice more and Delta's
    // "Five" 5 times in the week of 6 December. That makes 17 plays. Changing a number here
    // changes the counts and orders expected in many tests.
    void init() {
        folder = std::make_unique<TempFolder>();
        state = AppState{};
        // Two weeks of plays, so the weekly and monthly charts have marks.
        const SerialDay start = SerialFromCivil(2026, 11, 29);  // a Sunday
        // The clock is set before the first load, so the empty folder is opened on the day of its
        // first plays and not on whatever day an earlier test left behind.
        clock.today = start;
        LoadProgramData(state, folder->path, clock, files);
        Record("Alpha", "One", "First Album", start, 3);
        Record("Beta", "Two", "Second Album", start + 1, 2);
        // Seven days after a Sunday is the next Sunday, 6 December: a new week and a new month
        // begin with this play. The 2 plays of "Two" on 30 November belong to the old week and the
        // old month.
        Record("Alpha", "Three", "First Album", start + 7, 4);
        // An empty album name is allowed. This song is in the track chart, and its artist in the
        // artist chart, without an album to show.
        Record("Gamma", "Four", "", start + 8, 1);
        // Written in another case, yet counted as the same song as "Beta", "Two". Its week shows 2
        // plays and its whole history 4, which the rename test depends on.
        Record("beta", "TWO", "second album", start + 9, 2);
        Record("Delta", "Five", "Third Album", start + 9, 5);
        // Today becomes 8 December, a Tuesday, so the current week is that of 6 to 12 December and
        // both the current week and the current month have an earlier one to be compared with.
        clock.today = start + 9;
        // The tables built while recording are dropped and read again from the folder. The window
        // thus starts from what is on disk, as after a real program start, and a play that was not
        // saved would be missed here.
        state = AppState{};
        LoadProgramData(state, folder->path, clock, files);
        window = std::make_unique<MainWindow>(state, player, clock, files);
        // The rows are filled before the window is shown; the tests then find a complete weekly
        // chart without having to tick.
        window->BuildFirstChart();
        window->ShowFromTray();
        // Clicks and grabbed pictures need a window that is really on screen. If this check fails
        // in `init`, Qt Test does not run the test function at all.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        // Boxes a test left open would be counted by the next one, as MessageBoxes looks at the
        // whole application. They go first, then the window, and last the folder the window works
        // in.
        CloseMessageBoxes();
        window.reset();
        folder.reset();
    }

    void startsOnTheWeeklyTrackChart() {
        // The weekly track chart is on show before anything is clicked. The 101 pixels of the
        // Artist column belong to this untouched state; after a change of kind and back it is 100.
        QCOMPARE(Captions(Tree()), (QStringList{"Pos", "Artist", "Title", "Album", "Pld"}));
        QCOMPARE(Widths(Tree()), (QList<int>{36, 101, 142, 142, 28}));
        QVERIFY(Visible("imgTrack") && Visible("imgWeek"));
        QVERIFY(!Visible("imgArtist") && !Visible("imgAlbum") && !Visible("imgMonth") && !Visible("imgAlltime"));
        QVERIFY(!Visible("imgWinampOn"));
        RecordingChartList expected;
        // The same RefreshChart that fills the window's list fills the recording list here, so the
        // expected rows come from the chart rules and the check is about what the window makes of
        // them.
        RefreshChart(state, expected);
        // Guards the loop below: with no expected rows an empty list would pass without a single
        // comparison.
        QVERIFY(!expected.rows.empty());
        QCOMPARE(RowsOf(Tree()).size(), expected.rows.size());
        for (size_t i = 0; i < expected.rows.size(); ++i) {
            QCOMPARE(RowsOf(Tree())[i].text, expected.rows[i].text);
            QCOMPARE(RowsOf(Tree())[i].cells, expected.rows[i].cells);
            // The movement picture is there exactly when the chart gives one.
            QCOMPARE(!Tree()->topLevelItem(static_cast<int>(i))->icon(0).isNull(), expected.rows[i].image != MovementImage::None);
        }
    }

    // Each row: what is done, then the chart that must be on show.
    void nineCharts_data() {
        // Button numbers are those of ChartButton, clicked from left to right, starting at the
        // weekly track chart. Example: {Al, A, T} goes to albums, then to all time, then to
        // tracks, and must end at the tracks of all time.
        QTest::addColumn<QList<int>>("buttons");  // kind or period buttons, each pressed and released
        QTest::addColumn<QString>("header");      // then this header clicked ("" for none)
        QTest::addColumn<QString>("kind");
        // The number of the period: 1 for the week, 2 for the month, 3 for all time.
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("widths");
        const QStringList track{"Pos", "Artist", "Title", "Album", "Pld"};
        const QStringList artist{"Pos", "Artist", "Pld"};
        const QStringList album{"Pos", "Album - Artist", "Pld"};
        // Three sets of widths lead to the same five columns: 101 and 28 while the track chart has
        // not been left, 100 and 28 after a return with the Tracks button, 100 and 32 after a
        // return by a click on "Pos". The rows below tell these ways apart.
        const QList<int> trackW{36, 100, 142, 142, 28}, trackHeaderW{36, 100, 142, 142, 32};
        const QList<int> artistW{36, 250, 32}, albumW{36, 350, 32};
        const int T = 0, Ar = 1, Al = 2, M = 4, A = 5;  // 3 is the week button
        // Goes to the artists first and comes back, so that the Tracks button has something to
        // change.
        QTest::newRow("tracks week") << QList<int>{Ar, T} << "" << "Pos" << 1 << track << trackW;
        QTest::newRow("tracks month") << QList<int>{M} << "" << "Pos" << 2 << track << QList<int>{36, 101, 142, 142, 28};
        QTest::newRow("tracks all time") << QList<int>{Al, A, T} << "" << "Pos" << 3 << track << trackW;
        QTest::newRow("artists week") << QList<int>{Ar} << "" << "Artist" << 1 << artist << artistW;
        QTest::newRow("artists month") << QList<int>{M, Ar} << "" << "Artist" << 2 << artist << artistW;
        QTest::newRow("artists all time") << QList<int>{Ar, A} << "" << "Artist" << 3 << artist << artistW;
        QTest::newRow("albums week") << QList<int>{Ar, Al} << "" << "Album" << 1 << album << albumW;
        QTest::newRow("albums month") << QList<int>{Al, M} << "" << "Album" << 2 << album << albumW;
        // Passes through the month on its way, so the second press on the all-time button has to
        // take the period back from another one.
        QTest::newRow("albums all time") << QList<int>{A, Al, M, A} << "" << "Album" << 3 << album << albumW;
        // A header click changes the kind and must leave the period alone: the month chosen by the
        // button is still the month on the artist chart.
        QTest::newRow("header: tracks to artists") << QList<int>{M} << "Artist" << "Artist" << 2 << artist << artistW;
        QTest::newRow("header: tracks to albums") << QList<int>{A} << "Album" << "Album" << 3 << album << albumW;
        QTest::newRow("header: artists to tracks") << QList<int>{Ar} << "Pos" << "Pos" << 1 << track << trackHeaderW;
        QTest::newRow("header: albums to tracks") << QList<int>{Al, M} << "Pos" << "Pos" << 2 << track << trackHeaderW;
        // "Title" and, on the album chart, "Album - Artist" are captions that lead nowhere. Kind,
        // period, captions and widths must all be those from before the click.
        QTest::newRow("header: Title does nothing") << QList<int>{} << "Title" << "Pos" << 1 << track
                                                    << QList<int>{36, 101, 142, 142, 28};
        QTest::newRow("header: album set caption does nothing")
            << QList<int>{Al} << "Album - Artist" << "Album" << 1 << album << albumW;
    }

    void nineCharts() {
        QFETCH(QList<int>, buttons);
        QFETCH(QString, header);
        QFETCH(QString, kind);
        QFETCH(int, period);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, widths);
        for (int b : buttons) {
            PictureButton* button = window->Button(static_cast<ChartButton>(b));
            // Press and release are sent one by one because they do different things: a period
            // button acts at the press, a kind button at the release. The raised look is checked
            // after each pair, so a button that stays down is noticed at the button that caused
            // it.
            QTest::mousePress(button, Qt::LeftButton);
            QTest::mouseRelease(button, Qt::LeftButton);
            QVERIFY(!button->PressedLook());
        }
        // The header click comes after the buttons, so it starts from the chart they led to.
        if (!header.isEmpty()) ClickHeader(header);
        QCOMPARE(KindCaption(state.CurrentChartKind), kind);
        QCOMPARE(static_cast<int>(state.CurrentChartPeriod), period);
        QCOMPARE(Captions(Tree()), captions);
        QCOMPARE(Widths(Tree()), widths);
        // The rows are exactly the chart of that kind and period, in chart order.
        RecordingChartList expected;
        // Built after the clicks, from the kind and period now in `state`. The comparisons above
        // have already shown that these are the ones the data row asks for.
        RefreshChart(state, expected);
        QVERIFY(!expected.rows.empty());
        const auto rows = RowsOf(Tree());
        QCOMPARE(rows.size(), expected.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].text, expected.rows[i].text);
            QCOMPARE(rows[i].cells, expected.rows[i].cells);
        }
        // An all-time row has nothing to have moved against: no mark on any.
        QTreeWidget* tree = Tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Works in both directions: for the week and the month each row must have a mark, for
            // all time none may have one.
            QCOMPARE(tree->topLevelItem(i)->icon(0).isNull(), period == 3);
        }
        // True for one data row alone, "artists all time", so the picture is written once and not
        // overwritten by the others.
        if (period == 3 && kind == "Artist" && header.isEmpty()) {
            // Saving a picture does not make its folder, so it is made first; mkpath also succeeds
            // when the folder is already there.
            QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
            QVERIFY(window->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/all-time-artists.png")));
        }
        // The lit indicators mark the chart on show.
        QCOMPARE(Visible("imgTrack"), kind == "Pos");
        QCOMPARE(Visible("imgArtist"), kind == "Artist");
        QCOMPARE(Visible("imgAlbum"), kind == "Album");
        QCOMPARE(Visible("imgWeek"), period == 1);
        QCOMPARE(Visible("imgMonth"), period == 2);
        QCOMPARE(Visible("imgAlltime"), period == 3);
    }

    void periodActsAtThePressKindAtTheRelease() {
        PictureButton* month = window->Button(ChartButton::Month);
        QTest::mousePress(month, Qt::RightButton);  // any mouse button
        QVERIFY(month->PressedLook());
        // Checked between press and release. The period has changed to 2, the month, while the
        // mouse button is still down.
        QCOMPARE(static_cast<int>(state.CurrentChartPeriod), 2);
        QTest::mouseRelease(month, Qt::RightButton);
        QVERIFY(!month->PressedLook());

        PictureButton* albums = window->Button(ChartButton::Albums);
        QTest::mousePress(albums, Qt::MiddleButton);
        QVERIFY(albums->PressedLook());
        // The press on a kind button shows in its look but leaves the track chart in place; the
        // album chart comes with the release two lines on.
        QCOMPARE(KindCaption(state.CurrentChartKind), QStringLiteral("Pos"));
        QTest::mouseRelease(albums, Qt::MiddleButton);
        QCOMPARE(KindCaption(state.CurrentChartKind), QStringLiteral("Album"));
        QVERIFY(!albums->PressedLook());
    }

    void menusHaveTheirItems() {
        QStringList main, tray;
        // Both menus are compared whole, order included. They share four items and "Exit"'s
        // neighbours; the window's menu has "Preferences" where the tray's has "Show".
        for (QAction* a : window->MainMenu()->actions()) main << a->text();
        for (QAction* a : window->TrayMenu()->actions()) tray << a->text();
        QCOMPARE(main, (QStringList{"Preferences", QString::fromUtf8("Year in review…"),
                                    QString::fromUtf8("Recent plays…"), QString::fromUtf8("Import history…"),
                                    "About", "Exit"}));
        QCOMPARE(tray, (QStringList{"Show", QString::fromUtf8("Year in review…"), QString::fromUtf8("Recent plays…"),
                                    QString::fromUtf8("Import history…"), "About", "Exit"}));
        // Checked for null first, as the next line reads the text of this action.
        QVERIFY(window->TrayMenu()->defaultAction());
        QCOMPARE(window->TrayMenu()->defaultAction()->text(), QStringLiteral("Show"));
    }

    void rightDragMovesTheWindowAndTheReleaseOpensTheMainMenu() {
        const QPoint before = window->pos();
        QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(200, 5));  // the top strip lets presses through
        // The event is built by hand so that it says what a drag says: no button caused it, and
        // the right one is held down. The pointer goes from (200, 5) to (230, 25), so the window
        // has to move by (30, 20).
        QMouseEvent move(QEvent::MouseMove, QPointF(230, 25), window->mapToGlobal(QPointF(230, 25)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &move);
        QCOMPARE(window->pos(), before + QPoint(30, 20));
        // The menu belongs to the release. Opening it already during the drag would take the mouse
        // away from the window being moved.
        QVERIFY(!window->MainMenu()->isVisible());
        QTest::mouseRelease(window.get(), Qt::RightButton, {}, QPoint(230, 25));
        QTRY_VERIFY(window->MainMenu()->isVisible());
        window->MainMenu()->hide();
    }

    // The Pld of a song on the chart on show; -1 when it is not there.
    int PlaysOnChart(const char* title) {
        // Cell 1 is the title and the last cell is the play count. The check for four cells skips
        // the artist and album charts, whose rows have two cells and whose cell 1 is a count, not
        // a title.
        for (const testing::RecordedRow& row : RowsOf(Tree())) {
            if (row.cells.size() >= 4 && row.cells[1] == title) return std::stoi(row.cells.back());
        }
        return -1;
    }

    // Gives null when no item has this caption, so callers check the result before they trigger
    // it. The caption is UTF-8 because several items end in "…".
    QAction* MainMenuItem(const char* caption) {
        for (QAction* a : window->MainMenu()->actions()) {
            if (a->text() == QString::fromUtf8(caption)) return a;
        }
        return nullptr;
    }

    // Takes the texts of the whole row, so a single comparison covers the columns and their order.
    static QStringList RowTexts(QTreeWidgetItem* item) {
        QStringList out;
        for (int c = 0; c < item->columnCount(); ++c) out << item->text(c);
        return out;
    }

    // "Recent plays…" from the window's menu: the journal's plays newest first,
    // in their columns; Delete asks, naming the play, and Yes takes it off the
    // chart on show and out of the list at once. The row's menu offers the same.
    void recentPlaysListsTheJournalAndRemovesAPlay() {
        const QByteArray zone = qgetenv("TZ");
        // The dialog shows local time, so the zone is fixed to make 10:00 UTC read "10:00" on any
        // machine. tzset makes the C library take up the new value, and the old one is put back at
        // the end.
        qputenv("TZ", "UTC");
        tzset();
        // 1796688000 is midnight of 8 December 2026 in UTC; ten hours, 36000 seconds, make it
        // 10:00. That is the day `init` left as today.
        const int64_t morning = int64_t{1796688000} + 10 * 3600;  // 2026-12-08 10:00 UTC
        PlayFacts facts;
        facts.listenedAt = morning;
        // 212000 ms are 212 seconds, shown as 3:32, and the length of 287000 ms is shown as 4:47.
        // Together they give the "3:32 of 4:47" expected below.
        facts.listenedMs = 212000;
        facts.durationMs = 287000;
        facts.player = "mpv";
        CountAndSave(state.store, NowPlaying{"Delta", "Five", "Third Album"}, clock.today, files, kProgramLockWait, facts);
        facts.listenedAt = morning + 300;
        facts.listenedMs = 95000;
        // Without a length there is nothing to write after "of", so this play shows "1:35" alone:
        // 95000 ms are 95 seconds.
        facts.durationMs.reset();
        facts.player = "Elisa";
        CountAndSave(state.store, NowPlaying{"Delta", "Five", "Third Album"}, clock.today, files, kProgramLockWait, facts);
        // The two plays were counted straight into the store and not by a tick, so the chart on
        // show has to be refreshed by hand. It then has the 5 plays from `init` and these 2.
        RefreshChart(state, window->List());
        QCOMPARE(PlaysOnChart("Five"), 7);

        QAction* item = MainMenuItem("Recent plays…");
        QVERIFY(item);
        item->trigger();
        // A QPointer becomes null when the dialog is deleted, which is how the test finds out at
        // the end that the dialog has really gone and was not just hidden.
        QPointer<PlaysDialog> dialog = window->PlaysWindow();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        QTreeWidget* list = dialog->List();
        QCOMPARE(Captions(list), (QStringList{"Time", "Artist", "Title", "Album", "Listened", "Player or source"}));
        QCOMPARE(list->topLevelItemCount(), 19);  // every play counted, the journal began with the first
        QVERIFY(!dialog->Note()->isVisible());
        QCOMPARE(RowTexts(list->topLevelItem(0)),
                 (QStringList{"2026-12-08 10:05", "Delta", "Five", "Third Album", "1:35", "Elisa"}));
        QCOMPARE(RowTexts(list->topLevelItem(1)),
                 (QStringList{"2026-12-08 10:00", "Delta", "Five", "Third Album", "3:32 of 4:47", "mpv"}));
        // The oldest play of the 19: the 17 from `init` and the 2 above, newest first. It was
        // recorded without a time of day, a listened time or a player's name, so the list shows
        // the date alone, an empty cell and "player".
        QCOMPARE(RowTexts(list->topLevelItem(18)),
                 (QStringList{"2026-11-29", "Alpha", "One", "First Album", "", "player"}));
        // The newest play is selected from the start, so Delete and the button have a row to work
        // on without a click.
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
        QVERIFY(dialog->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/recent-plays.png")));

        // The row's menu: a right-click on the second row selects it; Shift+F10 opens it too.
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        // Sent through the dialog's native window for the same reason as in RightClickRows: Qt has
        // to find the row and make the context-menu event itself.
        QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {},
                          list->viewport()->mapTo(dialog.data(), second.center()));
        QTRY_VERIFY(dialog->RowMenu()->isVisible());
        QCOMPARE(ActionTexts(dialog->RowMenu()), QStringList{"Remove this play"});
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        dialog->RowMenu()->close();
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(dialog->RowMenu()->isVisible());
        dialog->RowMenu()->close();
        // No, and nothing changes.
        dialog->RowMenu()->actions().front()->trigger();
        QPointer<QMessageBox> question = dialog->Question();
        QVERIFY(question && question->isVisible());
        question->button(QMessageBox::No)->click();
        // Waits for the box to be deleted. Going on while it still exists could hand the old
        // question to the next step.
        QTRY_VERIFY(!question);
        QCOMPARE(list->topLevelItemCount(), 19);

        // Delete on the first row: asked, naming the play; Yes takes it back.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Delete);
        question = dialog->Question();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->text(), QString::fromUtf8("Remove the play of Delta – Five at 2026-12-08 10:05?\n\n"
                                                     "It is taken off the counts of its week, its month and all time."));
        question->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(!question);
        // The chart behind the dialog is checked without a refresh: removing a play has to bring
        // it up to date by itself, from 7 to 6, and the list from 19 to 18.
        QCOMPARE(PlaysOnChart("Five"), 6);
        QCOMPARE(list->topLevelItemCount(), 18);
        QCOMPARE(RowTexts(list->topLevelItem(0)).value(0), QStringLiteral("2026-12-08 10:00"));
        QVERIFY(MessageBoxes().isEmpty());

        // The button does the same for the current row.
        dialog->RemoveButton()->click();
        question = dialog->Question();
        QVERIFY(question);
        question->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(!question);
        QCOMPARE(PlaysOnChart("Five"), 5);
        QCOMPARE(list->topLevelItemCount(), 17);
        dialog->CloseButton()->click();
        QTRY_VERIFY(!dialog);
        // A null value means that TZ was not set before. It is then unset again, as an empty TZ
        // would be a setting of its own and not the machine's default zone.
        if (zone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", zone);
        }
        tzset();
    }

    // A play counted while the window is open joins the list at once; the
    // play current before stays current.
    void recentPlaysFollowsThePlaysCounted() {
        // The player below gives a title but no file, so counting is opened to any song before the
        // first tick sees it.
        state.settings.Counting = TagRule::AnySong;
        window->ShowRecentPlays();
        QPointer<PlaysDialog> dialog = window->PlaysWindow();
        QTreeWidget* list = dialog->List();
        QCOMPARE(list->topLevelItemCount(), 17);
        // A row in the middle, so that the play coming in at the top shows whether the selection
        // follows the play or stays at the row number.
        list->setCurrentItem(list->topLevelItem(2));
        const QString current = list->topLevelItem(2)->text(2);
        player.running = true;
        player.playing = true;
        player.title = "Band - Song";
        // The first tick meets the song and begins its time. After 300 seconds, more than the 30
        // the settings ask for, the second tick counts it, and "Band - Song" is taken apart into
        // artist and title.
        window->Tick();
        clock.seconds += 300;
        window->Tick();
        QCOMPARE(list->topLevelItemCount(), 18);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Band"));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Song"));
        // The new play went in at row 0 and pushed the selected one from row 2 to row 3. The title
        // is compared as well, since the number alone could fit another play.
        QCOMPARE(list->currentItem(), list->topLevelItem(3));
        QCOMPARE(list->currentItem()->text(2), current);
    }

    // Without a journal the window says so; with a journal begun after plays
    // were counted, that those plays are not listed.
    void recentPlaysTellsWhatIsNotListed() {
        // The journal alone is removed; local.dat still has the 17 plays. The list must therefore
        // be empty although the charts are not, and the note has to explain it.
        QVERIFY(QFile::remove(QString::fromStdString(folder->File("plays.jsonl"))));
        window->ShowRecentPlays();
        QPointer<PlaysDialog> dialog = window->PlaysWindow();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->List()->topLevelItemCount(), 0);
        QVERIFY(dialog->Note()->isVisible());
        QCOMPARE(dialog->Note()->text(), QStringLiteral("No plays to list yet: the journal of plays (plays.jsonl) "
                                                        "begins when the first play is counted."));
        QVERIFY(!dialog->RemoveButton()->isEnabled());

        // One play starts a new journal on 8 December. The earlier 17 are in the charts but not in
        // this journal, which is what the second note says.
        CountAndSave(state.store, NowPlaying{"Gamma", "Four", ""}, clock.today, files, kProgramLockWait);
        window->ShowRecentPlays();  // read again
        // The open dialog is used again and read anew. A second dialog would leave the first one
        // with an old list.
        QCOMPARE(window->PlaysWindow(), dialog);
        QCOMPARE(dialog->List()->topLevelItemCount(), 1);
        QCOMPARE(dialog->Note()->text(), QStringLiteral("The journal of plays began on 2026-12-08: plays counted "
                                                        "before then cannot be listed or removed."));
        QVERIFY(dialog->RemoveButton()->isEnabled());
    }

    void yearInReviewOpensTheYearsPageInTheBrowser() {
        // A Cyrillic artist shows that a name goes from its stored form into the page's UTF-8
        // unharmed. NameFromUtf8 gives the form in which the tables keep names.
        const std::string kino = NameFromUtf8("Кино");
        Record(kino.c_str(), "Moon", "", clock.today, 2);
        TempFolder reports;
        // Sends the page to a folder of this test instead of the usual place, and the replaced
        // `openInBrowser` notes the path instead of starting a browser.
        window->reportFolder = QString::fromStdString(reports.path);
        QStringList opened;
        window->openInBrowser = [&](const QString& path) {
            opened << path;
            return true;
        };
        QAction* item = nullptr;
        for (QAction* a : window->MainMenu()->actions()) {
            if (a->text() == QString::fromUtf8("Year in review…")) item = a;
        }
        QVERIFY(item);
        // The item opens the year dialog, whose "Open in browser" opens the page.
        item->trigger();
        QVERIFY(window->YearReview() && window->YearReview()->isVisible());
        QCOMPARE(window->YearReview()->Years()->currentText(), QStringLiteral("2026"));
        QVERIFY(MessageBoxes().isEmpty());
        // The page is written first and then handed over; `opened` must hold exactly this one
        // path, and the file must be there to be read.
        window->YearReview()->OpenButton()->click();
        const QString page = QString::fromStdString(reports.File("SpinTallies-2026-in-review.html"));
        QCOMPARE(opened, QStringList{page});
        const std::string html = reports.Read("SpinTallies-2026-in-review.html");
        QVERIFY(html.find("<h1>Your 2026 in music</h1>") != std::string::npos);
        QVERIFY(html.find("<bdi>Кино</bdi>") != std::string::npos);
        QVERIFY(html.find("<bdi>Alpha</bdi>") != std::string::npos);
        // The plays of the data folder's journal: when they began, the longest day.
        QVERIFY(html.find("<h2>When you listen</h2>") != std::string::npos);
        QVERIFY(html.find("<h2>Longest listening day</h2>") != std::string::npos);
        QCOMPARE(MessageBoxes().size(), 0);

        // Without a browser the message names the page, which stays written.
        window->openInBrowser = [](const QString&) { return false; };
        item->trigger();  // the dialog that is open comes forward
        window->YearReview()->OpenButton()->click();
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY(MessageBoxes().front()->text().contains(page));
        CloseMessageBoxes();

        // A folder that cannot take it: told, and nothing is opened.
        window->reportFolder = QString::fromStdString(reports.File("no-such-folder"));
        opened.clear();
        // The recording opener is put back in place of the one that refuses. With the list
        // cleared, an empty `opened` at the end proves that a page that was not written is not
        // offered to a browser.
        window->openInBrowser = [&](const QString& path) {
            opened << path;
            return true;
        };
        window->YearReview()->OpenButton()->click();
        QVERIFY(opened.isEmpty());
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY(MessageBoxes().front()->text().startsWith(QStringLiteral("The year in review could not be written: ")));
    }

    // The desktop's own opener: when it finds no browser (it ends with a
    // failure some time later), the person is told where the page is.
    void yearInReviewSaysWhereThePageIsWhenNoBrowserTakesIt() {
        TempFolder reports, bin;
        window->reportFolder = QString::fromStdString(reports.path);
        // Without a replacement the window uses the desktop's own way of opening a file, which
        // here finds the script made below.
        window->openInBrowser = nullptr;
        {
            // The braces close the script before it is run; Linux refuses to run a file that is
            // still open for writing.
            std::ofstream opener(bin.File("xdg-open"));
            opener << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        }
        // A stream creates a file without the right to run it, so that right is added. Without it
        // the search through PATH would pass over this script to a real xdg-open.
        QFile::setPermissions(QString::fromStdString(bin.File("xdg-open")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The script's folder comes first in PATH and so wins over an installed xdg-open. The rest
        // of PATH stays, because the script itself needs the system's programs.
        qputenv("PATH", QByteArray::fromStdString(bin.path) + ":" + path);
        window->ShowYearInReview();
        QVERIFY(window->YearReview());
        window->YearReview()->OpenButton()->click();
        qputenv("PATH", path);
        const QString page = QString::fromStdString(reports.File("SpinTallies-2026-in-review.html"));
        // The opener ends some time after the click and its failure arrives through the event
        // loop, so the box is waited for, up to 10 seconds on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes().size(), 1, 10000);
        QVERIFY(MessageBoxes().front()->text().contains(page));
        QVERIFY(MessageBoxes().front()->text().contains(QStringLiteral("no browser could open it")));
        QVERIFY(MessageBoxes().front()->grab().save(
            QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/year-in-review-not-opened.png")));
        CloseMessageBoxes();
        // The page stays in the folder although nothing opened it; the message would otherwise
        // point to a file that is gone.
        QVERIFY(reports.Has("SpinTallies-2026-in-review.html"));
    }

    // The year dialog: the years with plays, newest first, and all time; in
    // January, before the new year has a play, last year is picked. "Save
    // as…" writes the chosen year's page where the save chooser says, and the
    // chooser opens there the next time.
    void yearDialogOffersTheYearsWithPlaysAndSavesWhereChosen() {
        // The plays are all from 2026. On 3 January 2027 the new year has none, so it is not
        // offered and 2026 is chosen.
        clock.today = SerialFromCivil(2027, 1, 3);
        window->ShowYearInReview();
        QPointer<YearDialog> dialog = window->YearReview();
        QVERIFY(dialog && dialog->isVisible());
        // Reads the dialog through the QPointer at each call, so the same lambda serves the second
        // dialog once `dialog` points to it.
        auto items = [&] {
            QStringList all;
            for (int i = 0; i < dialog->Years()->count(); ++i) all << dialog->Years()->itemText(i);
            return all;
        };
        QCOMPARE(items(), (QStringList{"2026", "All time"}));
        QCOMPARE(dialog->Years()->currentText(), QStringLiteral("2026"));
        dialog->CloseButton()->click();
        QTRY_VERIFY(!dialog);

        // Adds the first play of 2027 and moves the clock to that day, as Record does. The new
        // year then appears at the top of the list and is the one picked.
        Record("Delta", "Five", "", SerialFromCivil(2027, 1, 4), 1);
        window->ShowYearInReview();
        dialog = window->YearReview();
        QCOMPARE(items(), (QStringList{"2027", "2026", "All time"}));
        QCOMPARE(dialog->Years()->currentText(), QStringLiteral("2027"));
        dialog->Years()->setCurrentIndex(1);  // 2026
        QVERIFY(dialog->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/year-dialog.png")));

        TempFolder saves;
        dialog->SaveButton()->click();
        QPointer<QFileDialog> chooser = dialog->SaveChooser();
        QVERIFY(chooser && chooser->isVisible());
        // The suggested name follows the year chosen in the box, 2026, and not the current year,
        // 2027.
        QVERIFY2(chooser->selectedFiles().value(0).endsWith(QStringLiteral("/SpinTallies-2026-in-review.html")),
                 qPrintable(chooser->selectedFiles().join(QLatin1Char(' '))));
        chooser->setDirectory(QString::fromStdString(saves.path));
        chooser->selectFile(QStringLiteral("our year.html"));
        // QFileDialog keeps its own accept() protected, while QDialog has it public. The cast
        // reaches it, and as the method is virtual the file dialog's version runs.
        static_cast<QDialog*>(chooser.data())->accept();
        QTRY_VERIFY(!chooser);
        QVERIFY(saves.Has("our year.html"));
        const std::string html = saves.Read("our year.html");
        QVERIFY(html.find("<h1>Your 2026 in music</h1>") != std::string::npos);
        QVERIFY(html.find("<bdi>Alpha</bdi>") != std::string::npos);
        QVERIFY(MessageBoxes().isEmpty());

        // All time, saved again: the chooser opens where the last page went.
        dialog->Years()->setCurrentIndex(2);
        dialog->SaveButton()->click();
        chooser = dialog->SaveChooser();
        // The dialog has to remember the folder of the last page saved. Both paths are made
        // absolute so that they can be compared as text.
        QCOMPARE(chooser->directory().absolutePath(), QFileInfo(QString::fromStdString(saves.path)).absoluteFilePath());
        QVERIFY(chooser->selectedFiles().value(0).endsWith(QStringLiteral("/SpinTallies-all-time-in-review.html")));
        // Accepted as it stands, so the suggested name is the one the file gets.
        static_cast<QDialog*>(chooser.data())->accept();
        QTRY_VERIFY(!chooser);
        QVERIFY(saves.Read("SpinTallies-all-time-in-review.html").find("Your music, all time") != std::string::npos);

        // A place that cannot take it is told.
        dialog->SaveButton()->click();
        chooser = dialog->SaveChooser();
        // The folder "gone" does not exist, so the page cannot be written there; the person has to
        // be told, with the same opening words as for the page made for the browser.
        chooser->selectFile(QString::fromStdString(saves.File("gone/x.html")));
        static_cast<QDialog*>(chooser.data())->accept();
        QTRY_COMPARE(MessageBoxes().size(), 1);
        QVERIFY2(MessageBoxes().front()->text().startsWith(QStringLiteral("The year in review could not be written: ")),
                 qPrintable(MessageBoxes().front()->text()));
        CloseMessageBoxes();
    }

    void yearInReviewWithNothingCountedSaysSo() {
        // Swaps in a table without songs but with a start date, as a new user has it. There is no
        // year to choose then, so a message comes instead of the dialog.
        SongTable empty;
        empty.StartDate = clock.today;
        state.store.table = empty;
        window->ShowYearInReview();
        QVERIFY(!window->YearReview());
        QCOMPARE(MessageBoxes().size(), 1);
        QCOMPARE(MessageBoxes().front()->text(), QString::fromUtf8(kNothingToReviewText));
        CloseMessageBoxes();
    }

    void outlineComesFromTheRegionFile() {
        // Read from the source tree, so the test uses the region file that belongs to the program
        // and not a copy. An empty result would mean that it was not found.
        const std::string bytes = ReadFile(SPINTALLIES_SOURCE_DIR "/resources/SpinTallies.dat");
        QVERIFY(!bytes.empty());
        QVERIFY(window->ApplyOutline(bytes));
        const QRegion mask = window->mask();
        // Two points inside the skin, near its top left and its bottom right, then points to the
        // right of it, below it and in a cut-off corner. Together they tell the outline from a
        // plain rectangle and from one that is shifted.
        QVERIFY(mask.contains(QPoint(5, 5)));
        QVERIFY(mask.contains(QPoint(240, 320)));
        QVERIFY(!mask.contains(QPoint(500, 100)));  // beyond the skin
        QVERIFY(!mask.contains(QPoint(100, 400)));
        QVERIFY(!mask.contains(QPoint(0, 338)));     // a rounded bottom corner
        // Bytes that are no region leave the window rectangular.
        QVERIFY(!window->ApplyOutline("not a region"));
        QVERIFY(window->mask().isEmpty());
    }

    // The light reads "PLAYER" (not Winamp's name) and lights for any player;
    // its tip names the player, or says that none is connected.
    void playerIndicatorFollowsTheTick() {
        auto* label = window->findChild<QWidget*>(QStringLiteral("imgPlayerLabel"));
        QVERIFY(label && label->isVisible());
        const QString none = QStringLiteral("No player is connected: start mpv, VLC or another MPRIS player");
        // The tip is there before the first tick, so the light explains itself even when no player
        // has been looked for yet.
        QCOMPARE(label->toolTip(), none);
        player.running = true;
        player.identity = "mpv";
        // The light and its tip change at a tick, not when the player's fields change.
        window->Tick();
        QVERIFY(Visible("imgWinampOn"));
        QCOMPARE(label->toolTip(), QStringLiteral("Player: mpv (its plays are counted)"));
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("imgWinampOn"))->toolTip(), label->toolTip());
        // The lit picture is the "PLAYER" one, not the Windows skin's "WINAMP".
        const QImage lit = window->findChild<SkinPicture*>(QStringLiteral("imgWinampOn"))->Picture().toImage();
        // Images of different formats are not equal in Qt even when they look the same, so the
        // file is converted to the format of the picture on show. The next line makes sure that
        // the Windows picture is another one, without which this check would prove little.
        QCOMPARE(lit, QImage(QStringLiteral(":/skin/") + QString::fromLatin1(kAnyPlayerLitFile)).convertToFormat(lit.format()));
        QVERIFY(lit != QImage(QStringLiteral(":/skin/skin14_player.bmp")).convertToFormat(lit.format()));
        QVERIFY(window->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/player-light.png")));
        player.running = false;
        window->Tick();
        QVERIFY(!Visible("imgWinampOn"));
        QCOMPARE(label->toolTip(), none);
    }

    // The tray's tip names the song playing and says when it counts, then that it counted.
    void trayTipTellsTheSongAndWhenItCounts() {
        state.settings.Counting = TagRule::AnySong;
        QCOMPARE(window->TrayTip(), QStringLiteral("SpinTallies"));
        player.running = true;
        player.playing = true;
        player.title = "Band - Song";
        window->Tick();
        // Compared up to "0:" because the seconds left depend on the settings and on the position;
        // with a target of 30 seconds the count must be under a minute.
        QVERIFY2(window->TrayTip().startsWith(QStringLiteral("SpinTallies\nBand - Song: counts in 0:")),
                 qPrintable(window->TrayTip()));
        clock.seconds += 300;
        window->Tick();
        QCOMPARE(window->TrayTip(), QStringLiteral("SpinTallies\nBand - Song: counted"));
        // A player that runs but plays nothing brings the tip back to the bare name; the counted
        // song is not kept in it.
        player.playing = false;
        window->Tick();
        QCOMPARE(window->TrayTip(), QStringLiteral("SpinTallies"));
    }

    // A play that cannot be saved: the message names local.dat's whole path
    // and why, in everyday words; the play stays counted.
    void unsavedPlayNamesTheWholePathAndWhy() {
        state.settings.Counting = TagRule::AnySong;
        // A folder in the file's place makes the save fail for everyone, root included, which
        // taking away write permission would not do. It also gives the message a definite reason
        // to tell.
        std::filesystem::remove(folder->File("local.dat"));
        std::filesystem::create_directory(folder->File("local.dat"));
        player.running = true;
        player.playing = true;
        player.title = "Band - Song";
        window->Tick();
        clock.seconds += 300;
        window->Tick();
        // Exactly one box, though two ticks have run. The first tick had nothing to save, as the
        // song was counted at the second.
        QCOMPARE(MessageBoxes().size(), 1);
        const QString text = MessageBoxes()[0]->text();
        QCOMPARE(text, QStringLiteral("SpinTallies cannot save your plays in ") + QString::fromStdString(folder->File("local.dat")) +
                           QStringLiteral(": a folder of that name stands in the file's place. The plays counted are kept "
                                          "and saved as soon as it can."));
        // The play is still shown as counted, with a line that it is not saved: the failed save
        // must not take the play back.
        QVERIFY2(window->TrayTip().endsWith(QStringLiteral("Band - Song: counted\nPlays not saved yet")),
                 qPrintable(window->TrayTip()));
        QVERIFY(MessageBoxes()[0]->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/not-saved.png")));
        // The player object outlives this test, so the song is stopped here instead of going on in
        // the following ones.
        player.playing = false;
    }

    void startPageWritesAndRemovesTheAutostartEntry() {
        // Points the autostart folder into the test's own folder, so the entry of the person
        // running the tests is not touched.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder->path + "/config"));
        const std::string entry = folder->path + "/config/autostart/page.spintallies.SpinTallies.desktop";
        // The Start page is not among the dialog's own four pages; it is added by this hook, which
        // has to be set before the dialog is made. With it there are five tabs, and it stands
        // third.
        window->SetOptionsPages([](OptionsDialog& dialog) { AddStartPage(dialog); });
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        QCOMPARE(d->Tabs()->count(), 5);  // the Names and Send plays pages after it
        QCOMPARE(d->Tabs()->tabText(2), QStringLiteral("Start"));
        d->Tabs()->setCurrentIndex(2);
        QVERIFY(d->Panel(2)->isVisible());
        QVERIFY(!d->Panel(0)->isVisible());
        auto* box = d->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());

        box->setChecked(true);
        // Nothing is written when the box is ticked. The entry appears at Apply, and after the box
        // is cleared it goes at the next Apply.
        QVERIFY(d->Apply());
        // The line starts and ends with a line break, so it is found as a whole line and not as
        // part of a longer one. The path goes through DesktopExecArgument, as it may have
        // characters that a desktop entry needs quoted.
        const std::string exec =
            "\nExec=" + DesktopExecArgument(QCoreApplication::applicationFilePath().toStdString()) + "\n";
        QVERIFY2(ReadFile(entry).find(exec) != std::string::npos, ReadFile(entry).c_str());
        QVERIFY(files.Exists(folder->File("prefs.dat")));  // the settings were saved as always

        box->setChecked(false);
        QVERIFY(d->Apply());
        QVERIFY(!files.Exists(entry));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void optionsDialogOpensWithTheSettings() {
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Preferences"));  // the menu item's words
        QCOMPARE(d->Tabs()->tabText(0), QStringLiteral("Logging"));
        QCOMPARE(d->Tabs()->tabText(1), QStringLiteral("Display"));
        QCOMPARE(d->Tabs()->tabToolTip(1), QStringLiteral("Display Options"));
        QCOMPARE(d->Tabs()->currentIndex(), 0);
        QVERIFY(d->Panel(0)->isVisible() && !d->Panel(1)->isVisible());
        QVERIFY(d->SecondsButton()->isChecked() && !d->PercentageButton()->isChecked());
        // In seconds the slider goes up to 300; with the percentage chosen its end is 100. The
        // tests for Apply depend on this change of range.
        QCOMPARE(d->Slider()->maximum(), 300);
        QCOMPARE(d->Slider()->value(), 30);
        QCOMPARE(d->Slider()->toolTip(), QStringLiteral("Select Time In Seconds"));
        QVERIFY(d->LogCheck()->isChecked());
        QCOMPARE(d->EntriesBox()->text(), QStringLiteral("50"));
        // The slider's value in words, as it moves and as the unit changes.
        auto* value = d->findChild<QLabel*>(QStringLiteral("sliderValueLabel"));
        QVERIFY(value && value->isVisible());
        QCOMPARE(value->text(), QStringLiteral("30 seconds"));
        // Above a minute the label adds minutes and seconds: 150 seconds are 2:30. At 30 there is
        // nothing to add.
        d->Slider()->setValue(150);
        QCOMPARE(value->text(), QStringLiteral("150 seconds (2:30)"));
        d->PercentageButton()->click();
        // The slider stood at 150, and the percentage ends at 100, so the value was cut down to
        // 100 and the label has to show the new value together with the new unit.
        QCOMPARE(value->text(), QStringLiteral("100%"));
        d->Slider()->setValue(55);
        QCOMPARE(value->text(), QStringLiteral("55%"));
        // What 0 entries means is said beside the box.
        auto* hint = d->findChild<QLabel*>(QStringLiteral("entriesHint"));
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("0 shows every entry."));
        // The hint stands on the Display page, so it can be visible only after that tab is chosen;
        // the dialog then goes back to the first tab for the picture.
        d->Tabs()->setCurrentIndex(1);
        QVERIFY(hint->isVisible());
        d->Tabs()->setCurrentIndex(0);
        QVERIFY(d->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/options.png")));
        d->close();  // Cancel: nothing applied
    }

    void entriesBoxKeepsThreeDigits() {
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        QLineEdit* box = d->EntriesBox();
        box->setText(QStringLiteral("123xyzw"));  // pasted
        // Text set from outside, as by pasting, is cleaned too and not just what is typed.
        QCOMPARE(box->text(), QStringLiteral("23"));
        box->setText(QStringLiteral("123"));
        // The box is on the second page and takes the keyboard only while that page is on show.
        // `end(false)` puts the cursor behind the text without selecting it, so the key adds a
        // digit and does not replace the text.
        d->Tabs()->setCurrentIndex(1);
        box->setFocus();
        box->end(false);
        QTest::keyClick(box, Qt::Key_4);
        // "123" with a 4 typed behind it would be "1234"; the box keeps the last three digits and
        // drops the first. A letter leaves the number as it was.
        QCOMPARE(box->text(), QStringLiteral("234"));
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(box->text(), QStringLiteral("234"));
    }

    void ctrlTabCyclesTheTabs() {
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(d->Tabs()->currentIndex(), 1);
        QVERIFY(!d->Panel(0)->isVisible() && d->Panel(1)->isVisible());
        // Sent to a control inside the page, which would otherwise use Tab to move the focus; the
        // dialog has to get the key before the control does.
        QTest::keyClick(d->EntriesBox(), Qt::Key_Tab, Qt::ControlModifier);  // from a control too
        QCOMPARE(d->Tabs()->currentIndex(), 2);  // Names
        QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(d->Tabs()->currentIndex(), 3);  // Send plays
        QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
        // The fourth step comes round to the first tab. There are four tabs here because the Start
        // page is added in its own test alone.
        QCOMPARE(d->Tabs()->currentIndex(), 0);
        QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        // With Shift held the keys do nothing: going backwards from tab 0 would have led to tab 3.
        QCOMPARE(d->Tabs()->currentIndex(), 0);
    }

    void applyStoresTheSettingsAndRebuildsTheChart() {
        // The chart needs more rows than the 2 entries set below, or the shortening could not be
        // seen.
        QVERIFY(RowsOf(Tree()).size() > 2);
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        d->Slider()->setValue(250);
        QTest::mouseClick(d->PercentageButton(), Qt::LeftButton);
        // Changing the unit cuts the value of 250 down to the new end of 100, and that 100 is what
        // Apply stores as the target.
        QCOMPARE(d->Slider()->maximum(), 100);
        QCOMPARE(d->Slider()->toolTip(), QStringLiteral("Select Percentage"));
        QTest::mouseClick(d->LogCheck(), Qt::LeftButton);
        d->EntriesBox()->setText(QStringLiteral("2"));
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("applyButton")), Qt::LeftButton);
        QCOMPARE(state.settings.Unit, TargetUnit::Percentage);
        QCOMPARE(state.settings.Target, 100);
        // The click on the ticked box cleared it, which stands for counting any song.
        QCOMPARE(state.settings.Counting, TagRule::AnySong);
        QCOMPARE(state.settings.Entries, 2);
        QVERIFY(folder->Has("prefs.dat"));
        QCOMPARE(RowsOf(Tree()).size(), size_t{2});
        QVERIFY(window->Options());  // Apply keeps it open

        // A fresh load sees what was stored.
        Settings loaded;
        // Reads prefs.dat into a state of its own. `state` alone would show that the settings
        // changed in memory, not that they were written.
        AppState again;
        LoadProgramData(again, folder->path, clock, files);
        QCOMPARE(again.settings.Entries, 2);
        QCOMPARE(again.settings.Target, 100);

        // Cancel stores nothing and closes the dialog.
        d->EntriesBox()->setText(QStringLiteral("7"));
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        // The dialog is deleted after it closes, not within the click, so its disappearance is
        // waited for.
        QTRY_VERIFY(!window->Options());
        QCOMPARE(state.settings.Entries, 2);
    }

    void okAppliesAndCloses() {
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        d->EntriesBox()->setText(QStringLiteral("3"));
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("okButton")), Qt::LeftButton);
        QCOMPARE(state.settings.Entries, 3);
        QTRY_VERIFY(!window->Options());
        // OK does the work of Apply before it closes: the chart is cut to 3 of its 4 rows.
        QCOMPARE(RowsOf(Tree()).size(), size_t{3});
    }

    void hidingClosesTheDialogs() {
        window->ShowOptions();
        window->ShowAbout();
        QVERIFY(window->Options() && window->About());
        // Both dialogs have to go with the window; left open, they would stand on the screen
        // without the window they belong to.
        window->HideToTray();
        QTRY_VERIFY(!window->Options() && !window->About());
    }

    void minimiseSpotClosesTheDialogsAndPutsTheWindowAway() {
        window->ShowOptions();
        auto* spot = window->findChild<QWidget*>(QStringLiteral("imgMinim"));
        QCOMPARE(spot->geometry(), QRect(464, 0, 9, 9));
        // The spot reacts to the left button alone, unlike the chart buttons. The open dialog is
        // the witness: had the right click counted, it would be closing.
        QTest::mouseClick(spot, Qt::RightButton);  // only the left button clicks it
        QVERIFY(window->Options());
        QTest::mouseClick(spot, Qt::LeftButton);
        QTRY_VERIFY(!window->Options());
        // No tray on this platform: minimised rather than hidden beyond reach.
        QVERIFY(!window->HasTray());
        QTRY_VERIFY(window->isMinimized() || !window->isVisible());
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("imgClose"))->geometry(), QRect(475, 0, 9, 7));
    }

    // The header reacts to the buttons the chart buttons react to.
    void headerClicksWithLeftMiddleAndRightButtonsOnly() {
        // Kind by kind the chart shows which clicks were taken: the back button is ignored, and
        // middle, right and left each change the kind.
        ClickHeader(QStringLiteral("Artist"), Qt::BackButton);
        QCOMPARE(state.CurrentChartKind, ChartKind::Tracks);
        ClickHeader(QStringLiteral("Artist"), Qt::MiddleButton);
        QCOMPARE(state.CurrentChartKind, ChartKind::Artists);
        ClickHeader(QStringLiteral("Pos"), Qt::RightButton);
        QCOMPARE(state.CurrentChartKind, ChartKind::Tracks);
        // The right click changed the chart, so it must not open the window's menu as well.
        QVERIFY(!QApplication::activePopupWidget());  // no menu for the right click on the header
        ClickHeader(QStringLiteral("Album"), Qt::LeftButton);
        QCOMPARE(state.CurrentChartKind, ChartKind::Albums);
    }

    void showFromTheTrayRestoresAMinimisedWindow() {
        // Starts from a minimised window, where a plain show() would not be enough: the window has
        // to leave that state too.
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        window->ShowFromTray();
        QTRY_VERIFY(!window->isMinimized() && window->isVisible());
    }

    // Alt+F4 or the taskbar's close: put away like the minimise spot, not ended.
    void closingByTheDesktopPutsTheWindowAway() {
        window->ShowOptions();
        QVERIFY(window->Options());
        // close() returns false when the window refuses the event. The program goes on running and
        // counting, and the window is put away like by the minimise spot.
        QVERIFY(!window->close());  // the close is refused ...
        QTRY_VERIFY(!window->Options());  // ... and the window put away
        QTRY_VERIFY(window->isMinimized() || !window->isVisible());
    }

    // Starting the program again while it runs brings its window back.
    void aLaterStartAsksTheRunningCopyToShowItsWindow() {
        int shown = 0;
        // The listener belongs to this object and ends with it, so no later test is reached by a
        // request.
        QObject owner;
        QVERIFY(ListenForShowRequests(folder->path, &owner, [&] { ++shown; }));
        QVERIFY(AskRunningCopyToShow(folder->path));
        // The request comes in through the event loop, so its arrival is waited for. The second
        // request shows that the listener stays ready after the first.
        QTRY_COMPARE(shown, 1);
        QVERIFY(AskRunningCopyToShow(folder->path));
        QTRY_COMPARE(shown, 2);
        TempFolder nobody;
        // In a folder where no copy listens the answer is false, which tells the starting program
        // that it is the only one.
        QVERIFY(!AskRunningCopyToShow(nobody.path));
    }

    void theDataFolderLockTellsAnotherCopyFromAFailure() {
        SingleCopyLock first = TakeSingleCopyLock(folder->path);
        QVERIFY(first.lock && !first.otherCopyRuns);
        // The first lock is still held by `first`, so this attempt is turned down with
        // `otherCopyRuns` set. Letting `first` go earlier would make it succeed.
        SingleCopyLock second = TakeSingleCopyLock(folder->path);
        QVERIFY(!second.lock && second.otherCopyRuns);
        // Neither a lock nor another copy: the folder is missing, and `problem` carries the
        // system's own words. Keeping the two cases apart stops the program from claiming that a
        // copy runs when it merely cannot write.
        SingleCopyLock missing = TakeSingleCopyLock(folder->path + "/missing");
        QVERIFY(!missing.lock && !missing.otherCopyRuns);
        QCOMPARE(QString::fromStdString(missing.problem), QStringLiteral("No such file or directory"));
    }

    // Names in every script show as they were given; the list gives them back.
    void namesInEveryScriptShowAsGiven() {
        const QString kino = QStringLiteral(u"\u041A\u0438\u043D\u043E");
        // Chinese characters, an emoji outside the first 65536 code points, and the plain text
        // "&#65;". The last looks like an HTML reference for the letter A and must come back as
        // the five characters it is.
        const QString tokyo = QStringLiteral(u"\u6771\u4EAC \U0001F600 &#65;");
        const NowPlaying song{ToCp1252(kino), ToCp1252(tokyo), "Caf\xE9"};
        clock.today = SerialFromCivil(2026, 12, 8);
        // With 20 plays the song stands above Delta's 5 and so in the first row, where the test
        // looks for it.
        for (int i = 0; i < 20; ++i) {
            RecordPlay(state.store.table, state.store.periods, song, clock.today, state.data.statistics,
                       files);
        }
        RefreshChart(state, window->List());
        QTreeWidgetItem* top = Tree()->topLevelItem(0);
        QVERIFY(top);
        QCOMPARE(top->text(1), kino);
        QCOMPARE(top->text(2), tokyo);
        QCOMPARE(top->text(3), QStringLiteral(u"Caf\u00E9"));
    }

    // "Import history…" with files chosen: the plays go into local.dat under
    // its lock, the chart on show gains them, and the summary says what came in.
    // The chooser names each service's export, shows Rockbox's hidden
    // .scrobbler.log, and opens where the last files were chosen.
    void importChooserShowsEveryExportAndKeepsItsFolder() {
        TempFolder exports;
        // One byte in each file is enough, as the chooser shows names and does not read the files.
        for (const char* name : {".scrobbler.log", "scrobbles.csv", "listens.jsonl"}) std::ofstream(exports.File(name)) << "x";
        const QString exportFolder = QString::fromStdString(exports.path);
        const QString filter = ImportChooserFilter();
        for (const char* named : {"Last.fm scrobbles (CSV) (*.csv)", "Rockbox log (.scrobbler.log) (.scrobbler.log *.log)",
                                  "ListenBrainz export", "Spotify streaming history", "Maloja export", "All files (*)"}) {
            QVERIFY2(filter.contains(QString::fromUtf8(named)), named);
        }

        std::unique_ptr<QFileDialog> shown(MakeImportChooser(window.get(), exportFolder));
        // Qt's own dialog is asked for because its list is a widget that the test can find and
        // read; a dialog of the desktop would offer nothing to look into.
        shown->setOption(QFileDialog::DontUseNativeDialog);
        shown->show();
        auto* list = shown->findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        auto names = [list] {
            QStringList all;
            for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
                all << list->model()->index(r, 0, list->rootIndex()).data().toString();
            }
            return all;
        };
        // The list of files is gathered in the background and comes in after the dialog shows, so
        // the hidden file is waited for and not expected at once.
        QTRY_VERIFY2(names().contains(QStringLiteral(".scrobbler.log")), qPrintable(names().join(QLatin1Char(' '))));
        shown->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/import-chooser.png"));
        shown->reject();

        // Chosen once, the folder is where the chooser opens next.
        QString folder;
        QStringList chosen;
        QPointer<QFileDialog> chooser = ChooseImportFiles(window.get(), folder, [&](const QStringList& paths) { chosen = paths; });
        QVERIFY(chooser && chooser->isVisible());
        chooser->setDirectory(exportFolder);
        chooser->selectFile(QStringLiteral("scrobbles.csv"));
        static_cast<QDialog*>(chooser.data())->accept();  // Open
        QCOMPARE(chosen, QStringList{QDir(exportFolder).filePath(QStringLiteral("scrobbles.csv"))});
        QCOMPARE(folder, QFileInfo(exportFolder).absoluteFilePath());
        QTRY_VERIFY(!chooser);  // gone once closed
        // Emptied so that the end of the test can tell: a chooser that is rejected must not call
        // back with paths.
        chosen.clear();
        chooser = ChooseImportFiles(window.get(), folder, [&](const QStringList& paths) { chosen = paths; });
        QCOMPARE(chooser->directory().absolutePath(), QFileInfo(exportFolder).absoluteFilePath());
        chooser->reject();
        QVERIFY(chosen.isEmpty());
    }

    void importFromTheMenuCountsAndShowsTheSummary() {
        const std::string csv = folder->path + "/scrobbles.csv";
        {
            std::ofstream out(csv, std::ios::binary);
            // Three plays, the newest first. The two Cyrillic ones have the same names in
            // different case and must become one song with 2 plays; the third is the song "Five"
            // that `init` counted already. That gives 3 plays but 1 new song.
            out << "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
                   "1796644800,x,\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE,,,,\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0,\n"  // 2026-12-07 12:00 UTC
                   "1796641200,x,\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E,,,,\xD0\x9C\xD0\x90\xD0\x9C\xD0\x90,\n"
                   "1796637600,x,Delta,,Third Album,,Five,\n";
        }
        window->ImportFiles({QString::fromStdString(csv)});
        QCOMPARE(MessageBoxes().size(), 1);
        const QString summary = MessageBoxes()[0]->text();
        QVERIFY2(summary.contains(QStringLiteral("scrobbles.csv: Last.fm CSV")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Imported 3 plays (1 new song).")), qPrintable(summary));
        // The weekly chart: Delta's 5 plays and one more; the new song's 2, named
        // as its first play (11:00) has it.
        const std::vector<testing::RecordedRow> rows = RowsOf(Tree());
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows[0].cells[0], std::string("Delta"));
        // The 5 plays from `init` and the one imported make 6. The import has to refresh the chart
        // on show by itself, as nothing here does it.
        QCOMPARE(rows[0].cells[3], std::string("6"));
        int kino = 0;
        for (const testing::RecordedRow& row : rows) {
            // The rows are searched for the spelling in capitals, that of the play at 11:00.
            // Though it comes second in the file it is the earlier one, so the song takes its name
            // from it and not from the one at 12:00.
            if (FromCp1252(row.cells[0]) == QStringLiteral(u"\u041A\u0418\u041D\u041E")) {
                QCOMPARE(row.cells[3], std::string("2"));
                ++kino;
            }
        }
        QCOMPARE(kino, 1);
        // local.dat is read back and compared with the table in memory, so songs that were shown
        // but not written would be noticed.
        const SongTable onDisk = ParseStatistics(ReadFile(state.data.statistics));
        QCOMPARE(onDisk.rows.size(), state.store.table.rows.size());
        QVERIFY(folder->Has("imported.dat"));

        // The same file again counts nothing.
        CloseMessageBoxes();
        // Bringing in a file twice must not double the plays. The three are recognised and
        // reported as already imported instead of being passed over in silence.
        window->ImportFiles({QString::fromStdString(csv)});
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY2(MessageBoxes()[0]->text().contains(QStringLiteral("Imported 0 plays (0 new songs).")),
                 qPrintable(MessageBoxes()[0]->text()));
        QVERIFY(MessageBoxes()[0]->text().contains(QStringLiteral("Skipped 3 plays: 3 already imported.")));
    }

    void importOfABrokenFileSaysWhyAndChangesNothing() {
        const std::string before = ReadFile(state.data.statistics);
        const std::vector<testing::RecordedRow> rowsBefore = RowsOf(Tree());
        const std::string broken = folder->path + "/broken.json";
        // The text is proper JSON, but its second entry is the number 7 and not a play. The
        // unnamed stream closes the file at the end of the statement, so the import finds it
        // complete.
        std::ofstream(broken, std::ios::binary) << "[{\"listened_at\": 1796731200}, 7]";
        window->ImportFiles({QString::fromStdString(broken)});
        QCOMPARE(MessageBoxes().size(), 1);
        const QString told = MessageBoxes()[0]->text();
        QVERIFY2(told.contains(QStringLiteral("broken.json")) && told.contains(QStringLiteral("nothing was imported")),
                 qPrintable(told));
        // Compared byte by byte: one bad entry stops the whole file, and local.dat is not even
        // rewritten with the same content.
        QCOMPARE(ReadFile(state.data.statistics), before);
        QCOMPARE(RowsOf(Tree()).size(), rowsBefore.size());
    }

    // A large import shows its progress window from the start: the file's
    // name and the plays read so far, while events go on. Cancel stops it
    // before anything is written: every file of the folder is as it was.
    // Without a cancel the same file is imported whole.
    void importProgressShowsTheFileAndPlaysAndCancelWritesNothing() {
        TempFolder exports;
        const std::string tsv = exports.File("big plays.tsv");
        {
            std::ofstream out(tsv, std::ios::binary);
            // 30000 lines with as many artists, spread over 1 to 7 December. A line has about 55
            // bytes, so the file has some 1.6 million, well over the 1048576 checked below; a
            // shorter text here could bring it under that.
            for (int i = 0; i < 30000; ++i) {
                out << "2026-12-0" << (1 + i % 7) << "\tArtist " << i << "\tA song of some length\tAn album\n";
            }
        }
        QVERIFY(std::filesystem::file_size(tsv) >= (1u << 20));
        // Maps the name of each file to its content, so one comparison notices a file that was
        // changed, added or removed.
        auto folderBytes = [&] {
            std::map<std::string, std::string> all;
            for (const auto& entry : std::filesystem::directory_iterator(folder->path)) {
                all[entry.path().filename().string()] = ReadFile(entry.path().string());
            }
            return all;
        };
        const auto before = folderBytes();
        const std::vector<testing::RecordedRow> rowsBefore = RowsOf(Tree());

        QString fileLine, playsLine;
        bool sawItPainted = false;
        QTimer watcher;
        // ImportFiles does not return until the import is over, so the clicking has to come from a
        // timer that fires while the import lets events through.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* progress = window->findChild<ImportProgressWindow*>();
            // Also leaves when Cancel was pressed already: the window may stand for some moments
            // after it, and the texts noted before the click should not be replaced.
            if (!progress || !progress->isVisible() || progress->Cancelled()) return;
            sawItPainted = true;
            // Cancel is held back until some plays were read, so the test shows a cancel in the
            // middle of the work and not one before it began.
            if (progress->PlaysLabel()->text() == QStringLiteral("0 plays read")) return;
            fileLine = progress->FileLabel()->text();
            playsLine = progress->PlaysLabel()->text();
            progress->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/import-progress.png"));
            progress->CancelButton()->click();
        });
        // An interval of 0 fires whenever the event loop has nothing else to do. It has to start
        // before ImportFiles, which keeps the control until the end.
        watcher.start(0);
        window->ImportFiles({QString::fromStdString(tsv)});
        watcher.stop();
        // Without this check a missing progress window would show itself below as an odd text, not
        // as what it is.
        QVERIFY(sawItPainted);
        QCOMPARE(fileLine, QString::fromUtf8("Reading big plays.tsv\u2026"));
        QVERIFY2(playsLine.endsWith(QStringLiteral(" plays read")) && playsLine != QStringLiteral("0 plays read"),
                 qPrintable(playsLine));
        QVERIFY(!window->findChild<ImportProgressWindow*>());  // gone with the import
        QCOMPARE(MessageBoxes().size(), 1);
        QCOMPARE(MessageBoxes().front()->text(), QStringLiteral("Import cancelled; nothing was imported."));
        CloseMessageBoxes();
        QVERIFY(folderBytes() == before);
        QCOMPARE(RowsOf(Tree()).size(), rowsBefore.size());

        // The watcher is stopped, so nobody presses Cancel and the same file goes through. This
        // shows that the cancelled attempt left no trace that would make its plays count as
        // imported.
        window->ImportFiles({QString::fromStdString(tsv)});
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY2(MessageBoxes().front()->text().contains(QStringLiteral("Imported 30,000 plays")),
                 qPrintable(MessageBoxes().front()->text()));
        CloseMessageBoxes();
        QVERIFY(folder->Has("imported.dat"));
    }

    void failedSaveChangesNoSettingAndSaysSo() {
        const std::vector<testing::RecordedRow> rowsBefore = RowsOf(Tree());
        const Settings before = state.settings;
        // From here a write of prefs.dat throws in PrefsFailingFiles, while the rest of the folder
        // can still be written.
        files.failPrefs = true;
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        QTest::mouseClick(d->PercentageButton(), Qt::LeftButton);
        d->EntriesBox()->setText(QStringLiteral("2"));
        // The warning is modal: read and close it once it is up.
        QString told;
        // The warning blocks the click on OK until it is closed. The timer, set before the click,
        // fires inside the warning's own event loop, notes the text and closes it; set after the
        // click it would never get its turn.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            told = box->text();
            box->accept();
        });
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY2(told.contains(QStringLiteral("prefs.dat")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("not saved")), qPrintable(told));
        // The settings in memory must stay with those on disk. Were they changed although the save
        // failed, the program would work with values that are lost at the next start.
        QCOMPARE(state.settings.Entries, before.Entries);
        QCOMPARE(state.settings.Unit, before.Unit);
        QCOMPARE(state.settings.Target, before.Target);
        QVERIFY(!folder->Has("prefs.dat"));
        QCOMPARE(RowsOf(Tree()).size(), rowsBefore.size());
        QVERIFY(window->Options());  // OK keeps the dialog open when nothing was stored

        // Once the file can be written, the same OK stores and closes.
        files.failPrefs = false;
        // The dialog kept what was entered, so the second try needs no new input and stores the 2
        // entries.
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("okButton")), Qt::LeftButton);
        QCOMPARE(state.settings.Entries, 2);
        QTRY_VERIFY(!window->Options());
    }

    void emptyEntriesBoxShowsTheEntriesThatStay() {
        window->ShowOptions();
        OptionsDialog* d = window->Options();
        d->EntriesBox()->setText(QString());
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("applyButton")), Qt::LeftButton);
        // An empty box is not a number and does not mean 0, which would show every entry. The old
        // 50 stay and are written back into the box, so it shows what is in force.
        QCOMPARE(state.settings.Entries, 50);
        QCOMPARE(d->EntriesBox()->text(), QStringLiteral("50"));
    }

    void tickFailureIsShownOnceAndAgainAfterASave() {
        // Each tick from here fails, because asking whether a player runs throws.
        player.broken = true;
        window->Tick();
        QCOMPARE(MessageBoxes().size(), 1);
        QVERIFY(MessageBoxes()[0]->text().contains(QStringLiteral("the player cannot be asked")));
        window->Tick();
        window->Tick();
        QCOMPARE(MessageBoxes().size(), 1);  // no new box while the failure lasts
        CloseMessageBoxes();
        window->Tick();
        // A failure already told stays told, even after its box was closed. Otherwise a lasting
        // failure would bring a new box with each tick.
        QCOMPARE(MessageBoxes().size(), 0);  // nor after the first was closed

        // A successful save (Apply writes prefs.dat) lets the next failure be shown.
        window->ShowOptions();
        // This Apply changes no setting; it is the successful save that matters, as it makes the
        // window ready to tell of the failure again.
        QTest::mouseClick(window->Options()->findChild<QWidget*>(QStringLiteral("applyButton")), Qt::LeftButton);
        QVERIFY(folder->Has("prefs.dat"));
        window->Tick();
        QCOMPARE(MessageBoxes().size(), 1);
        window->Tick();
        QCOMPARE(MessageBoxes().size(), 1);
        // `player` is not renewed by `init`, so it has to be repaired here for the tests that
        // follow.
        player.broken = false;
    }

    // A name too long for its column ends in "…" between two letters, and the
    // row's tip shows the whole row; a row that shows whole has no tip.
    void longNamesAreCutWithAnEllipsisAndShownWholeInTheTip() {
        const QString kino = QStringLiteral(u"\u041A\u0438\u043D\u043E \u0438 \u0413\u0440\u0443\u043F\u043F\u0430 \u041A\u0440\u043E\u0432\u0438 \u0438 \u0434\u0440\u0443\u0437\u044C\u044F");
        const QString title = QStringLiteral(u"\u6771\u4EAC\u4E8B\u5909 and a title far too long for its column");
        const NowPlaying song{ToCp1252(kino), ToCp1252(title), "Caf\xE9 Noir"};
        // Three plays put the song third in its week, after "Five" with 5 and "Three" with 4. It
        // is therefore not the first row, which the end of the test uses for its opposite case.
        for (int i = 0; i < 3; ++i) {
            RecordPlay(state.store.table, state.store.periods, song, clock.today, state.data.statistics, files);
        }
        RefreshChart(state, window->List());
        QTreeWidget* tree = Tree();
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(2) == title) item = tree->topLevelItem(i);
        }
        QVERIFY(item);
        // A focus frame around the current row would be drawn in the picture and could be taken
        // for part of the text.
        QVERIFY(item != tree->currentItem());  // drawn without the focus frame
        // The shortening is a matter of drawing alone. The item keeps the full text, which the
        // tip, "Copy" and the comparisons need.
        QCOMPARE(item->text(1), kino);         // the list keeps the whole names
        QCOMPARE(item->text(2), title);

        // The picture: the title's text ends inside its cell, in a letter drawn
        // low in the line, the ellipsis; the short album name is not cut.
        auto cellOf = [&](int column) {
            // The row's place is known in the viewport, but the picture is of the whole window, so
            // the corner is mapped over.
            const QRect r = tree->visualRect(tree->model()->index(tree->indexOfTopLevelItem(item), column));
            return QRect(tree->viewport()->mapTo(window.get(), r.topLeft()), r.size());
        };
        const QImage shot = window->grab().toImage();
        QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
        QVERIFY(shot.save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/long-names.png")));
        const QString kept = item->text(2);
        // The texts are removed for a second picture and put back at once. What differs between
        // the two pictures is then the text and nothing else.
        item->setText(2, QString());
        item->setText(1, QString());
        const QImage bare = window->grab().toImage();
        item->setText(2, kept);
        item->setText(1, kino);
        for (int column : {1, 2}) {
            const QRect cell = cellOf(column);
            const Ink ink = InkOf(shot, bare, cell);
            QVERIFY2(ink.lastColumn >= 0, "the cell shows text");
            QVERIFY2(ink.lastColumn <= cell.right() - 1, "the text ends before the cell's edge");
            const int line = ink.bottom - ink.top + 1;
            // An ellipsis has its dots at the foot of the line. If the ink of a cell runs from row
            // 100 to 109, `line` is 10 and the last column's ink must begin at row 105 or lower; a
            // tall letter cut at the edge would begin higher.
            QVERIFY2(ink.lastTop >= ink.top + line / 2,
                     qPrintable(QStringLiteral("column %1 ends in a letter that is not low in the line (%2..%3 of %4..%5)")
                                    .arg(column).arg(ink.lastTop).arg(ink.lastBottom).arg(ink.top).arg(ink.bottom)));
        }

        // The tip: the whole row, one column a line.
        const QPoint at = tree->visualItemRect(item).center();
        // The tip is asked for by an event made by hand, as Qt sends it when the mouse rests, so
        // the test does not depend on a waiting time or a real mouse.
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Position: ") + item->text(0) + QStringLiteral("\nArtist: ") + kino +
                                       QStringLiteral("\nTitle: ") + title +
                                       QStringLiteral(u"\nAlbum: Caf\u00E9 Noir\nPlays: 3"));

        // A row that shows whole has none.
        QTreeWidgetItem* first = tree->topLevelItem(0);
        QVERIFY(first != item);
        const QPoint whole = tree->visualItemRect(first).center();
        QHelpEvent again(QEvent::ToolTip, whole, tree->viewport()->mapToGlobal(whole));
        QApplication::sendEvent(tree->viewport(), &again);
        // The tip of the long row was on show until here, so the request over a row that fits also
        // has to take it away.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Positions of two digits show whole beside their movement mark, as in
    // the Windows list.
    void twoDigitPositionsShowBesideTheirMark() {
        for (int i = 1; i <= 12; ++i) {
            const NowPlaying song{"Band " + std::to_string(i), "Song", ""};
            // Band 1 gets 12 plays, Band 2 gets 11, and so on down to 1 for Band 12. With the four
            // songs from `init` the week has 16 rows, enough for positions of two digits.
            for (int p = 0; p < 13 - i; ++p) {
                RecordPlay(state.store.table, state.store.periods, song, clock.today, state.data.statistics, files);
            }
        }
        RefreshChart(state, window->List());
        QTreeWidget* tree = Tree();
        QVERIFY(tree->topLevelItemCount() >= 12);
        QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
        QVERIFY(window->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/positions.png")));
        const QFontMetrics metrics(tree->font());
        // Rows count from 0, so these are the positions 9, 10 and 12: one with a single digit and
        // two with two.
        for (int row : {8, 9, 11}) {
            QTreeWidgetItem* item = tree->topLevelItem(row);
            QCOMPARE(item->text(0), QString::number(row + 1));
            QVERIFY2(!item->icon(0).isNull(), "the row has a movement mark");
            const QRect r = tree->visualRect(tree->model()->index(row, 0));
            const QRect cell(tree->viewport()->mapTo(window.get(), r.topLeft()), r.size());
            const QImage shot = window->grab().toImage();
            const QString kept = item->text(0);
            // Only the number is taken away; the mark stays in both pictures and drops out of the
            // comparison, so the ink found is the number's.
            item->setText(0, QString());
            const QImage bare = window->grab().toImage();
            item->setText(0, kept);
            const Ink ink = InkOf(shot, bare, cell);
            QVERIFY2(ink.lastColumn >= 0, "the position shows");
            // Allows one pixel to the left, as smoothed edges may reach over. An earlier start
            // would mean that the number runs into the mark.
            QVERIFY2(ink.firstColumn >= cell.left() + kPositionTextLeft - 1, "the position begins after the mark");
            // The advance of a text includes the empty space at the sides of its digits, which
            // leaves no ink, so 3 pixels less are accepted. A digit that was cut off would cost
            // more than that.
            QVERIFY2(ink.lastColumn - ink.firstColumn + 1 >= metrics.horizontalAdvance(kept) - 3,
                     qPrintable(QStringLiteral("position %1 shows %2 pixels wide of %3")
                                    .arg(kept).arg(ink.lastColumn - ink.firstColumn + 1)
                                    .arg(metrics.horizontalAdvance(kept))));
        }
    }

    // The selected row stands out from the others in the skin's selection
    // colour, with the list in the focus or not.
    void selectedRowStandsOut() {
        QTreeWidget* tree = Tree();
        QVERIFY(tree->topLevelItemCount() >= 3);
        tree->setCurrentItem(tree->topLevelItem(1));
        auto backgroundOf = [&](int row) {
            const QRect r = tree->visualRect(tree->model()->index(row, 3));
            // The album cell's right end, past the short names: only the background shows there.
            const QPoint at = tree->viewport()->mapTo(window.get(), QPoint(r.right() - 3, r.center().y()));
            return window->grab().toImage().pixelColor(at);
        };
        const QColor selectedColour(kListSelected.r, kListSelected.g, kListSelected.b);
        // Many styles draw the selected row in a paler colour when the list does not have the
        // focus. Both cases must give the skin's colour.
        for (bool focused : {true, false}) {
            if (focused) {
                tree->setFocus();
            } else {
                tree->clearFocus();
            }
            // Lets the change of focus be handled before the pictures are taken.
            QCoreApplication::processEvents();
            const QColor selected = backgroundOf(1), other = backgroundOf(2);
            // The three channels' differences are added and must stay under 30, which leaves room
            // for small changes in drawing but not for another colour. The next check compares the
            // lightness with row 2, so the two rows also differ for the eye.
            QVERIFY2(std::abs(selected.red() - selectedColour.red()) + std::abs(selected.green() - selectedColour.green()) +
                             std::abs(selected.blue() - selectedColour.blue()) < 30,
                     qPrintable(QStringLiteral("focused %1: the selected row is %2, not the selection colour %3")
                                    .arg(focused).arg(selected.name(), selectedColour.name())));
            QVERIFY2(std::abs(selected.lightness() - other.lightness()) >= 40,
                     qPrintable(QStringLiteral("focused %1: the selected row (%2) hardly differs from the next (%3)")
                                    .arg(focused).arg(selected.name(), other.name())));
        }
        QVERIFY(window->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/selected-row.png")));
    }

    // A long chart's scroll bar is drawn in the skin's dark colours, not in
    // the desktop's light ones.
    void scrollBarsWearTheSkin() {
        // These 40 songs and the 4 from `init` are more than the list can show at once, which
        // brings out the scroll bar.
        for (int i = 1; i <= 40; ++i) {
            const NowPlaying song{"Band " + std::to_string(i), "Song", ""};
            RecordPlay(state.store.table, state.store.periods, song, clock.today, state.data.statistics, files);
        }
        RefreshChart(state, window->List());
        QTreeWidget* tree = Tree();
        QScrollBar* bar = tree->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QImage shot = window->grab().toImage();
        const QRect r(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
        int light = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Counts the pixels lighter than 160 of 255 over the whole bar, handle and arrows
            // included. One is enough to fail, as the dark skin has none there.
            for (int x = r.left(); x <= r.right(); ++x) light += shot.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        }
        QVERIFY2(light == 0, qPrintable(QStringLiteral("%1 light pixels in the scroll bar").arg(light)));
        QVERIFY(shot.save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/scroll-bar.png")));
    }

    // The close mark asks before it ends the counting; "Keep counting in the
    // tray" puts the window away, and "Don't ask again" is remembered.
    void closeMarkAsksFirst() {
        TempFolder config;
        // A settings file of this test's own, so an answer to remember does not land in the
        // settings of the person running it. The name is cleared again at the end.
        window->settingsFile = QString::fromStdString(config.File("spintallies.conf"));
        int ended = 0;
        // Takes the place of ending the program: "Exit" raises the count, and the test lives on to
        // look at it.
        window->endProgram = [&ended] { ++ended; };
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Hidden in the tray, or minimised where there is none.
        auto putAway = [&] { return !window->isVisible() || window->isMinimized(); };
        // Answers the question that is on show: checks its text, sets the box, presses the button
        // with the given caption and waits until the question is gone, so the next click on the
        // mark starts fresh.
        auto answer = [&](const QString& button, bool dontAsk) {
            QMessageBox* box = window->CloseQuestion();
            QVERIFY(box);
            QVERIFY(box->text().contains(QStringLiteral("Plays are not counted until it runs again")));
            QVERIFY(box->checkBox() && box->checkBox()->text() == QStringLiteral("Don't ask again"));
            box->checkBox()->setChecked(dontAsk);
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button) chosen = b;
            }
            QVERIFY(chosen);
            chosen->click();
            QTRY_VERIFY(!window->CloseQuestion());
        };
        // A click on the mark itself.
        QWidget* mark = window->childAt(QPoint(kCloseSpot.x + kCloseSpot.width / 2, kCloseSpot.y + kCloseSpot.height / 2));
        QVERIFY(mark);
        QTest::mouseClick(mark, Qt::LeftButton);
        QTRY_VERIFY(window->CloseQuestion());
        QVERIFY(window->CloseQuestion()->grab().save(
            QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/close-question.png")));
        answer(QStringLiteral("Keep counting in the tray"), false);
        QCOMPARE(ended, 0);
        QTRY_VERIFY(putAway());
        // With the box left unticked nothing may be remembered; otherwise the question would not
        // come the next time.
        QVERIFY(!QSettings(window->settingsFile, QSettings::IniFormat).contains(QStringLiteral("closeMark")));

        window->ShowFromTray();
        window->CloseMarkClicked();
        answer(QStringLiteral("Exit"), false);
        QCOMPARE(ended, 1);

        // Not asked again: keep counting, from then on.
        window->ShowFromTray();
        window->CloseMarkClicked();
        answer(QStringLiteral("Keep counting in the tray"), true);
        QCOMPARE(ended, 1);
        window->ShowFromTray();
        window->CloseMarkClicked();
        // No question this time: the remembered answer puts the window away at once, and the
        // program is not ended.
        QVERIFY(!window->CloseQuestion());
        QTRY_VERIFY(putAway());
        QCOMPARE(ended, 1);

        // Not asked again: exit, from then on.
        QSettings(window->settingsFile, QSettings::IniFormat).setValue(QStringLiteral("closeMark"), 0);
        window->ShowFromTray();
        window->CloseMarkClicked();
        answer(QStringLiteral("Exit"), true);
        QCOMPARE(ended, 2);
        // The remembered "Exit" ends the program without asking. `ended` goes from 2 to 3 at once,
        // with no box to answer.
        window->CloseMarkClicked();
        QVERIFY(!window->CloseQuestion());
        QCOMPARE(ended, 3);
        window->settingsFile.clear();
    }

    // The window opens centred on the screen the first time, and where it was
    // left afterwards, also in the next run.
    void windowOpensCentredThenWhereItWasLeft() {
        TempFolder config;
        const QString settingsFile = QString::fromStdString(config.File("spintallies.conf"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            // A window of its own in a block stands for one run of the program; its end at the
            // closing brace comes before the next "run" begins.
            MainWindow first(state, player, clock, files);
            first.settingsFile = settingsFile;
            first.ShowFromTray();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            // Half of the space left over on each side, counted from the corner of the free area,
            // which need not be (0, 0) when panels take up part of the screen.
            QCOMPARE(first.pos(), QPoint(area.x() + (area.width() - first.width()) / 2,
                                         area.y() + (area.height() - first.height()) / 2));
            // Moves off the centre in both directions by different amounts, so that staying in the
            // middle, or swapping x and y, would be noticed.
            first.move(first.pos() + QPoint(-37, 21));
            const QPoint left = first.pos();
            first.HideToTray();
            first.ShowFromTray();
            // Hiding and showing again within one run must not centre the window anew.
            QCOMPARE(first.pos(), left);
            first.HideToTray();
        }
        MainWindow next(state, player, clock, files);
        next.settingsFile = settingsFile;
        next.ShowFromTray();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        const QSettings kept(settingsFile, QSettings::IniFormat);
        // The new window has to open at the place written in the file by the first one, not in the
        // centre.
        QCOMPARE(next.pos(), QPoint(kept.value(QStringLiteral("windowX")).toInt(),
                                    kept.value(QStringLiteral("windowY")).toInt()));
        // A missing number reads as 0, so a window at the corner would match a file in which
        // nothing was stored. This check rules that out.
        QVERIFY(next.pos() != QPoint(0, 0));
    }

    // The caption of the period on show, in the top strip and the title.
    QString Caption() {
        // Empty when the caption is missing or hidden, so a caption that is there but cannot be
        // seen does not pass as shown.
        QLabel* caption = window->findChild<QLabel*>(QStringLiteral("lblPeriod"));
        return caption && caption->isVisible() ? caption->text() : QString();
    }

    void ExpectChartOnShow() {
        // Draws the chart for the state as it stands, the past period included, into a recording
        // list and compares it with the window row by row. The sizes are compared first, so the
        // loop does not run past the end of either list.
        RecordingChartList expected;
        RefreshChart(state, expected);
        const auto rows = RowsOf(Tree());
        QCOMPARE(rows.size(), expected.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].text, expected.rows[i].text);
            QCOMPARE(rows[i].cells, expected.rows[i].cells);
            const bool marked = !Tree()->topLevelItem(static_cast<int>(i))->icon(0).isNull();
            QCOMPARE(marked, expected.rows[i].image != MovementImage::None);
        }
    }

    // The keys, sent to the list as a person types them: the caption says
    // which period is on show, and the rows are its chart.
    void keysPageThroughThePastAndTheCaptionSaysWhich_data() {
        QTest::addColumn<QList<int>>("keys");       // key codes, each with its modifiers
        QTest::addColumn<QList<int>>("modifiers");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("leader");        // the first row's second cell
        // The captions use an en dash. It has no spaces within one month, "6–12 Dec", and has them
        // where the week goes over into another, "29 Nov – 5 Dec".
        const QString dash = QString::fromUtf8("\u2013");
        const int L = Qt::Key_Left, R = Qt::Key_Right, H = Qt::Key_Home, N = Qt::NoModifier, Alt = Qt::AltModifier,
                  C = Qt::ControlModifier;
        QTest::newRow("now") << QList<int>{} << QList<int>{} << "Week of 6" + dash + "12 Dec 2026" << "Five";
        QTest::newRow("Left: last week") << QList<int>{L} << QList<int>{N}
                                         << "Week of 29 Nov " + dash + " 5 Dec 2026 (last week)" << "One";
        // The plays begin on 29 November, so one step back reaches the first week and further
        // steps stay there. Alt+Left counts as Left.
        QTest::newRow("never before the start") << QList<int>{L, L, L} << QList<int>{N, Alt, N}
                                                << "Week of 29 Nov " + dash + " 5 Dec 2026 (last week)" << "One";
        // The second step to the right has no later week to go to and leaves the current one on
        // show.
        QTest::newRow("Right: back, never past now") << QList<int>{L, R, R} << QList<int>{N, N, Alt}
                                                     << "Week of 6" + dash + "12 Dec 2026" << "Five";
        QTest::newRow("Alt+Home: now") << QList<int>{L, H} << QList<int>{N, Alt} << "Week of 6" + dash + "12 Dec 2026"
                                       << "Five";
        // From December the month before is November, with "One" at 3 plays and "Two" at 2; the
        // play of 30 November still belongs to it.
        QTest::newRow("Ctrl+5, Left: last month") << QList<int>{Qt::Key_5, L} << QList<int>{C, N}
                                                  << "November 2026 (last month)" << "One";
        // On the artist chart the third column is the count, so the "leader" is a number here:
        // Alpha's 3 plays of last week. Changing the kind must not lead back to the current week.
        QTest::newRow("Ctrl+2 in the past: its artists") << QList<int>{L, Qt::Key_2} << QList<int>{N, C}
                                                         << "Week of 29 Nov " + dash + " 5 Dec 2026 (last week)" << "3";
        // All time is a single period, so Left changes nothing. "Five" leads it with 5 plays,
        // before "Three" and "Two" with 4 each.
        QTest::newRow("Ctrl+6: all time has no past") << QList<int>{Qt::Key_6, L} << QList<int>{C, N} << "All time"
                                                      << "Five";
    }

    void keysPageThroughThePastAndTheCaptionSaysWhich() {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, modifiers);
        QFETCH(QString, caption);
        QFETCH(QString, leader);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // The keys go to the list, which has the focus in normal use. Left, Right and Home
            // mean something to a list as well, so the window has to take them first.
            QTest::keyClick(Tree(), Qt::Key(keys[i]), Qt::KeyboardModifiers(modifiers[i]));
        }
        QCOMPARE(Caption(), caption);
        QCOMPARE(window->windowTitle(), "SpinTallies - " + caption);
        QVERIFY(Tree()->topLevelItemCount() > 0);
        QCOMPARE(Tree()->topLevelItem(0)->text(2), leader);
        ExpectChartOnShow();
        // The caption sits at the right end of the top strip, over its ridges,
        // in the lit labels' colour.
        QLabel* label = window->PeriodCaption();
        // QRect::right() is the last pixel inside, so 1 is added to compare it with an edge that
        // lies just outside.
        QCOMPARE(label->geometry().right() + 1, kPeriodCaptionPlace.Right());
        QVERIFY(label->geometry().top() >= 0 && label->geometry().bottom() < kChartListPlace.y);
        const QImage shot = window->grab().toImage();
        int lit = 0;
        for (int x = label->x(); x <= label->geometry().right(); ++x) {
            for (int y = label->y(); y <= label->geometry().bottom(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                // Counts pixels with much blue and green and less red, the colour of the lit
                // labels. Over 20 of them show that the text is really drawn there and not covered
                // or dark.
                lit += c.blue() > 150 && c.green() > 150 && c.red() < 140;
            }
        }
        QVERIFY2(lit > 20, qPrintable(QString::number(lit) + " lit pixels in the caption"));
    }

    // The tick rebuilds the chart on show when plays are counted (here by
    // another writer of local.dat): a past week stays on show.
    void aTickKeepsThePastWeekOnShow() {
        QTest::keyClick(Tree(), Qt::Key_Left);
        const auto past = RowsOf(Tree());
        const QString caption = Caption();
        // A second state on the same folder acts as another program that counts a play of its own
        // and writes local.dat.
        AppState other;
        LoadProgramData(other, folder->path, clock, files);
        RecordPlay(other.store.table, other.store.periods, NowPlaying{"Epsilon", "Six", "Fourth Album"}, clock.today,
                   other.data.statistics, files);
        // The tick looks at the file once in so many ticks. Setting the counter one short makes
        // the next tick the one that looks, so a single Tick is enough.
        state.TicksSinceFileCheck = kTicksBetweenFileChecks - 1;  // the tick looks at local.dat
        window->Tick();
        QCOMPARE(state.store.table.rows.size(), other.store.table.rows.size());  // the play was taken in
        QCOMPARE(Caption(), caption);
        // The new play belongs to the current week, so last week's rows must be the same as
        // before, though the tables behind them were read anew.
        QVERIFY(RowsOf(Tree()) == past);
        // Back in the present the play is in the chart, once. This shows that it was held back
        // from view by the period and not lost.
        QTest::keyClick(Tree(), Qt::Key_Home, Qt::AltModifier);
        QVERIFY(Tree()->findItems(QStringLiteral("Epsilon"), Qt::MatchExactly, 1).size() == 1);
        QVERIFY(window->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/past-week.png")));
    }

    // The buttons and the header say what a click does, and the key that does the same.
    void buttonsAndHeaderHaveTips() {
        const QString dash = QString::fromUtf8("\u2014");
        QCOMPARE(window->Button(ChartButton::Tracks)->toolTip(), "Top tracks " + dash + " Ctrl+1");
        QCOMPARE(window->Button(ChartButton::Albums)->toolTip(), "Top albums " + dash + " Ctrl+3");
        QCOMPARE(window->Button(ChartButton::Week)->toolTip(),
                 "This week " + dash + " Ctrl+4. Left and Right: earlier and later weeks; Alt+Home: back to this week");
        // The three tips above are compared word for word; for the rest it is enough that none is
        // empty.
        for (int b = 0; b < kChartButtonCount; ++b) QVERIFY(!window->Button(static_cast<ChartButton>(b))->toolTip().isEmpty());
        QTreeWidget* tree = Tree();
        QCOMPARE(tree->headerItem()->toolTip(1), QStringLiteral("Click Artist or Album for the top artists or albums"));
        ClickHeader(QStringLiteral("Artist"));
        // After the change to the artist chart each column's tip says how to get back, in place of
        // the earlier hint about Artist and Album.
        for (int i = 0; i < tree->columnCount(); ++i) {
            QCOMPARE(tree->headerItem()->toolTip(i), QStringLiteral("Click Pos to go back to the top tracks"));
        }
        // The header shows it where the mouse rests.
        QHeaderView* header = tree->header();
        // The tip is also asked for at the header itself, since a text stored on the item is of
        // use only if the header shows it.
        QHelpEvent help(QEvent::ToolTip, QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2),
                        header->viewport()->mapToGlobal(QPoint(5, header->height() / 2)));
        QApplication::sendEvent(header->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Click Pos to go back to the top tracks"));
        QToolTip::hideText();
    }

    // The list takes the focus when the window shows; the keys move through it.
    void theListTakesTheFocusAndMovesByKeys() {
        // A widget gets the keyboard focus only in an active window, which can come later than
        // being on screen.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTreeWidget* tree = Tree();
        QTRY_VERIFY(tree->hasFocus());
        const int rows = tree->topLevelItemCount();
        QVERIFY(rows > 2);
        QTest::keyClick(tree, Qt::Key_Home);
        QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), 0);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), 1);
        QTest::keyClick(tree, Qt::Key_End);
        QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), rows - 1);
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), rows - 2);
        // A click on a row gives the list the focus back.
        tree->clearFocus();
        // Proves that the focus is gone before the click; without it the last check could pass on
        // the old focus.
        QVERIFY(!tree->hasFocus());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        QTRY_VERIFY(tree->hasFocus());
    }

    void keysOpenTheRowMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        // The two rows that open nothing guard against too loose a test of the keys: F10 needs
        // Shift, and Shift with Ctrl is another combination.
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }

    // Shift+F10 and the menu key open the current row's menu below that row.
    void keysOpenTheRowMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        QTreeWidget* tree = Tree();
        tree->setCurrentItem(tree->topLevelItem(1));
        QTest::keyClick(tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!opens) {
            // Something that must not happen cannot be waited for, so the test gives a menu 50 ms
            // to appear before it looks.
            QTest::qWait(50);
            QVERIFY(!window->RowPopup()->isVisible());
            QVERIFY(!window->MainMenu()->isVisible());
            return;
        }
        QTRY_VERIFY(window->RowPopup()->isVisible());
        QVERIFY(!window->MainMenu()->isVisible());
        const QRect row = tree->visualItemRect(tree->topLevelItem(1));
        // The menu's corner is one pixel below the row's last line, so the row it belongs to stays
        // readable.
        QCOMPARE(window->RowPopup()->pos(), tree->viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1)));
        window->RowPopup()->hide();
    }

    // With no current row (an empty chart, say) the keys open the window's menu
    // at the list's top-left corner.
    void keysWithoutACurrentRowOpenTheWindowMenu() {
        QTreeWidget* tree = Tree();
        // An empty chart is not needed for this: taking away the current row puts the list into
        // the same case, while its rows remain.
        tree->setCurrentItem(nullptr);
        QVERIFY(!tree->currentItem());
        QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(window->MainMenu()->isVisible());
        QVERIFY(!window->RowPopup()->isVisible());
        QCOMPARE(window->MainMenu()->pos(), tree->viewport()->mapToGlobal(QPoint(0, 0)));
        window->MainMenu()->hide();
    }

    // The menu key on a current row scrolled out of sight brings the row back
    // into view and opens its menu below it.
    void theKeyScrollsTheCurrentRowIntoView() {
        QTreeWidget* tree = Tree();
        for (int i = 0; i < 40; ++i) {
            // Giving the tree as parent appends the item to it. These rows exist in the list alone
            // and not in the tables; a refresh would remove them.
            auto* item = new QTreeWidgetItem(tree);
            item->setText(0, QString::number(i + 10));
            item->setText(1, QStringLiteral("Filler %1").arg(i));
            item->setText(2, QStringLiteral("Song"));
        }
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->scrollToBottom();
        // A bottom above 0 in the viewport's coordinates means that the row lies wholly above the
        // visible part, which is the case this test is for.
        QVERIFY(tree->visualItemRect(tree->topLevelItem(0)).bottom() < 0);
        QTest::keyClick(tree, Qt::Key_Menu);
        QTRY_VERIFY(window->RowPopup()->isVisible());
        // Measured after the key, because the row moved when the list scrolled; its earlier place
        // would not match the menu's.
        const QRect row = tree->visualItemRect(tree->topLevelItem(0));
        QVERIFY(row.top() >= 0);
        QCOMPARE(window->RowPopup()->pos(), tree->viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1)));
        window->RowPopup()->hide();
    }

    // A right-click on a row makes it the current row and opens its menu at
    // the mouse: "Copy" and the name items, a line, the window's items. "Copy" puts the row's
    // names on the clipboard; the window's items work from it as from the frame.
    void rightClickOnARowOpensItsMenu() {
        QTreeWidget* tree = Tree();
        QVERIFY(tree->topLevelItemCount() > 2);
        // The first row is made current, so that the right-click has to move the selection to the
        // second.
        tree->setCurrentItem(tree->topLevelItem(0));
        QTreeWidgetItem* second = tree->topLevelItem(1);
        const QPoint at = tree->visualItemRect(second).center();
        RightClickRows(at);
        QTRY_VERIFY(window->RowPopup()->isVisible());
        QVERIFY(!window->MainMenu()->isVisible());
        QCOMPARE(tree->currentItem(), second);
        QVERIFY(second->isSelected());
        QCOMPARE(window->RowPopup()->pos(), tree->viewport()->mapToGlobal(at));
        // The order matters beyond this check: the tests pick items by number, 0 for "Copy", 5 for
        // "Never count this album…" and 11 for "About". An item put in between shifts them.
        QCOMPARE(ActionTexts(window->RowPopup()),
                 (QStringList{"Copy", QString::fromUtf8("Rename artist…"), QString::fromUtf8("Rename album…"),
                              QString::fromUtf8("Rename song…"), QString::fromUtf8("Never count this artist…"),
                              QString::fromUtf8("Never count this album…"), "-", "Preferences",
                              QString::fromUtf8("Year in review…"),
                              QString::fromUtf8("Recent plays…"), QString::fromUtf8("Import history…"), "About",
                              "Exit"}));
        // The picture: the window with the menu over it.
        {
            QMenu* menu = window->RowPopup();
            // The menu is a window of its own and is missing from a picture of the main window.
            // Both are therefore drawn into one image that is large enough for the two, each moved
            // by the corner of the common rectangle.
            const QRect skin(window->mapToGlobal(QPoint(0, 0)), window->childrenRect().size());
            const QRect shown = skin.united(menu->geometry());
            QImage picture(shown.size(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.drawPixmap(skin.topLeft() - shown.topLeft(), window->grab(QRect(QPoint(0, 0), skin.size())));
            painter.drawPixmap(menu->geometry().topLeft() - shown.topLeft(), menu->grab());
            painter.end();
            QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
            QVERIFY(picture.save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/row-menu.png")));
        }
        const QString expected = second->text(1) + QStringLiteral(" - ") + second->text(2);
        QCOMPARE(expected, QStringLiteral("Alpha - Three"));
        // Emptied first, so that a text left over from earlier cannot pass for the one copied
        // here.
        QGuiApplication::clipboard()->clear();
        window->RowPopup()->actions()[0]->trigger();
        window->RowPopup()->hide();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        // "About" from the row's menu opens the About box.
        RightClickRows(at);
        QTRY_VERIFY(window->RowPopup()->isVisible());
        // Item 11 of the list above. The window's items are shared with the row's menu and must do
        // there what they do on the frame.
        window->RowPopup()->actions()[11]->trigger();
        window->RowPopup()->hide();
        QVERIFY(window->About());
        QTRY_VERIFY(window->About()->isVisible());
    }

    // On the artist and album charts "Copy" takes the name as the row shows it.
    void copyOnTheGroupCharts_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("artists") << int(ChartButton::Artists);
        QTest::newRow("albums") << int(ChartButton::Albums);
    }

    void copyOnTheGroupCharts() {
        QFETCH(int, button);
        QTest::mouseClick(window->Button(static_cast<ChartButton>(button)), Qt::LeftButton);
        QTreeWidget* tree = Tree();
        // Three columns mark the artist and album charts; the track chart has five. Waiting for it
        // makes sure that the rows read next are those of the new chart.
        QTRY_COMPARE(tree->columnCount(), 3);
        QTreeWidgetItem* first = tree->topLevelItem(0);
        QVERIFY(first);
        RightClickRows(tree->visualItemRect(first).center());
        QTRY_VERIFY(window->RowPopup()->isVisible());
        QCOMPARE(ActionTexts(window->RowPopup()).first(), QStringLiteral("Copy"));
        QGuiApplication::clipboard()->clear();
        window->RowPopup()->actions()[0]->trigger();
        window->RowPopup()->hide();
        QCOMPARE(QGuiApplication::clipboard()->text(), first->text(1));
    }

    // The row's menu by the keys on the artist chart: "Rename artist…" for
    // Beta, to Alpha. The dialog says what it merges; OK renames the history
    // in local.dat and the journal, keeps the rule, and the chart shows Alpha
    // with both artists' plays.
    void renameAnArtistFromItsRow() {
        QTest::mouseClick(window->Button(ChartButton::Artists), Qt::LeftButton);
        QTreeWidget* tree = Tree();
        QTRY_COMPARE(tree->columnCount(), 3);
        QStringList before;
        for (const testing::RecordedRow& row : RowsOf(tree)) before << QString::fromStdString(row.cells[0] + " " + row.cells[1]);
        QCOMPARE(before, (QStringList{"Delta 5", "Alpha 4", "Beta 2", "Gamma 1"}));
        tree->setFocus();
        // Row 2 is Beta, as the order just compared shows.
        tree->setCurrentItem(tree->topLevelItem(2));
        QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(window->RowPopup()->isVisible());
        // An artist's row offers fewer items than a song's: there is no album or song to rename.
        // "Rename artist…" is still number 1.
        QCOMPARE(ActionTexts(window->RowPopup()).mid(0, 3),
                 (QStringList{"Copy", QString::fromUtf8("Rename artist…"), QString::fromUtf8("Never count this artist…")}));
        window->RowPopup()->actions()[1]->trigger();
        window->RowPopup()->hide();
        QPointer<NameEditDialog> dialog = window->NameWindow();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename artist"));
        QCOMPARE(dialog->Fields().size(), size_t{1});
        QLineEdit* field = dialog->Fields()[0];
        QCOMPARE(field->text(), QStringLiteral("Beta"));
        QVERIFY(dialog->KeepRuleBox()->isChecked());
        // OK is closed to a name that is unchanged or empty and opens with a real change, so
        // neither case can write a rule.
        QVERIFY(!dialog->OkButton()->isEnabled());  // unchanged
        field->clear();
        QVERIFY(!dialog->OkButton()->isEnabled());  // empty
        QTest::keyClicks(field, QStringLiteral("Alpha"));
        QVERIFY(dialog->OkButton()->isEnabled());
        // Counts the whole history, not the week on show: Beta's 2 plays of November and 2 of
        // December, though the chart showed 2.
        QCOMPARE(dialog->Summary()->text(), QString::fromUtf8("Renames 1 song: 4 plays in all."));
        QDir().mkpath(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts"));
        QVERIFY(dialog->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/rename-dialog.png")));
        // Kept so that the line added by the renaming can be looked for in the new part of the
        // journal alone.
        const std::string journalBefore = files.ReadAll(state.data.journal);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QVERIFY(MessageBoxes().isEmpty());

        QStringList after;
        for (const testing::RecordedRow& row : RowsOf(tree)) after << QString::fromStdString(row.cells[0] + " " + row.cells[1]);
        // Alpha's 4 plays of the week and Beta's 2 make 6, which puts Alpha in front of Delta; the
        // order has to be worked out again, not just the name replaced.
        QCOMPARE(after, (QStringList{"Alpha 6", "Delta 5", "Gamma 1"}));
        // local.dat as another program reads it.
        AppState read;
        LoadProgramData(read, folder->path, clock, files);
        int64_t alpha = 0;
        for (const SongRow& row : read.store.table.rows) {
            QVERIFY(NameToUtf8(row.Artist) != "Beta" && NameToUtf8(row.Artist) != "beta");
            if (NameToUtf8(row.Artist) == "Alpha") alpha += row.TotalPlays;
        }
        // Over all time: 3 plays of "One", 4 of "Three" and 4 of "Two" are 11. A lower number
        // would mean that plays were lost in the merging.
        QCOMPARE(alpha, int64_t{11});
        const std::string journal = files.ReadAll(state.data.journal);
        QVERIFY(journal.size() > journalBefore.size());
        // The renaming adds to the journal and leaves its earlier bytes in place. The rule stands
        // there inside a JSON text, so its quotation marks have backslashes before them; in the
        // rules file, read next, they have none.
        QVERIFY(journal.substr(journalBefore.size()).find("artist \\\"Beta\\\" = \\\"Alpha\\\"") != std::string::npos);
        QCOMPARE(QString::fromStdString(files.ReadAll(state.data.rules)).trimmed().split(QLatin1Char('\n')).last(),
                 QStringLiteral("artist \"Beta\" = \"Alpha\""));
    }

    // "Never count this album…" on the track chart: the box with its numbers,
    // unticked; ticked, OK takes the album's plays out and keeps the rule.
    void neverCountAnAlbumFromItsRow() {
        QTreeWidget* tree = Tree();
        int row = -1;
        // Looks the row up by its artist, so the test does not depend on Delta's place in the
        // chart.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(1) == QStringLiteral("Delta")) row = i;
        }
        QVERIFY(row >= 0);
        RightClickRows(tree->visualItemRect(tree->topLevelItem(row)).center());
        QTRY_VERIFY(window->RowPopup()->isVisible());
        // Number 5 of a song row's menu, "Never count this album…".
        window->RowPopup()->actions()[5]->trigger();
        window->RowPopup()->hide();
        QPointer<NameEditDialog> dialog = window->NameWindow();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("question"))->text(),
                 QStringLiteral("Never count plays of the album Third Album by Delta from now on."));
        QCOMPARE(dialog->HistoryBox()->text(), QStringLiteral("Also take its 5 plays of 1 song out of the history"));
        // Taking plays out of the history is offered but not chosen beforehand. OK can be pressed
        // at once and would then set the rule for the future alone.
        QVERIFY(!dialog->HistoryBox()->isChecked());
        QVERIFY(dialog->OkButton()->isEnabled());
        dialog->HistoryBox()->setChecked(true);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // The chart has to lose the row without a refresh from here, since the album's 5 plays
        // were the whole of Delta's.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) QVERIFY(tree->topLevelItem(i)->text(1) != QStringLiteral("Delta"));
        QVERIFY(files.ReadAll(state.data.rules).find("exclude album \"Third Album\" by \"Delta\"") != std::string::npos);
    }

    // The Names page: a preset ticked adds its line at Apply, a rule removed
    // goes at Apply, a line that is no rule is shown below the list.
    void namesPageTicksAndRemoves() {
        {
            std::ofstream out(state.data.rules);
            // The first line is a proper rule; the second lacks the part with the new name. The
            // braces close the file before the dialog reads it.
            out << "artist \"Beatles\" = \"The Beatles\"\nsong \"x\"\n";
        }
        window->ShowOptions();
        QPointer<OptionsDialog> options = window->Options();
        QVERIFY(options);
        // The page is found by its object name, and the cast trusts that name: nothing checks at
        // run time that the widget has this type.
        auto* page = static_cast<NamesPageWidget*>(options->findChild<QWidget*>(QStringLiteral("picOptionsNames")));
        QVERIFY(page);
        // Counted from the end, so the place is right with the Start page added and without it.
        options->Tabs()->setCurrentIndex(options->Tabs()->count() - 2);  // Send plays comes last
        QCOMPARE(options->Tabs()->tabText(options->Tabs()->currentIndex()), QStringLiteral("Names"));
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->Rules()->count(), 1);
        QCOMPARE(page->Rules()->item(0)->text(), QStringLiteral("1.  artist \"Beatles\" = \"The Beatles\""));
        QVERIFY(page->Problems()->text().startsWith(QStringLiteral("Line 2 is no rule: ")));
        QTest::mouseClick(page->PresetBox(NamePreset::Remastered), Qt::LeftButton);
        QVERIFY(page->PresetBox(NamePreset::Remastered)->isChecked());
        QCOMPARE(page->Rules()->count(), 2);
        QCOMPARE(page->Rules()->item(1)->text(), QStringLiteral("2.  preset remastered"));
        QVERIFY(options->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/names-page.png")));
        // Ticking changes the list on the page and not the file. Closing without Apply would leave
        // the rules as they were.
        QVERIFY(files.ReadAll(state.data.rules).find("preset") == std::string::npos);  // not before Apply
        QVERIFY(options->Apply());
        QVERIFY(files.ReadAll(state.data.rules).find("preset remastered") != std::string::npos);
        page->Rules()->setCurrentRow(0);
        QTest::mouseClick(page->RemoveButton(), Qt::LeftButton);
        QCOMPARE(page->Rules()->count(), 1);
        QVERIFY(options->Apply());
        // The line that is no rule is still there, in its place before the preset. The page takes
        // out what was removed and must not throw away lines it cannot read, which may be a
        // person's typing slip.
        QCOMPARE(files.ReadAll(state.data.rules), std::string("song \"x\"\npreset remastered\n"));
        QVERIFY(page->PresetBox(NamePreset::Remastered)->isChecked());
        options->close();
    }

    // A right-click below the rows opens the window's menu, as on the frame.
    void rightClickBelowTheRowsOpensTheWindowMenu() {
        QTreeWidget* tree = Tree();
        const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
        // 20 pixels below the last row. The two checks that follow make sure that the point is
        // still inside the list and that no row lies there.
        const QPoint below(last.center().x(), last.bottom() + 20);
        QVERIFY(below.y() < tree->viewport()->height());
        QVERIFY(!tree->itemAt(below));
        RightClickRows(below);
        QTRY_VERIFY(window->MainMenu()->isVisible());
        QVERIFY(!window->RowPopup()->isVisible());
        window->MainMenu()->hide();
    }

    // Tab goes from link to link; Enter and Space open the link with the focus.
    void aboutLinksAreReachedByTabAndOpenedByEnterOrSpace() {
        window->ShowAbout();
        AboutDialog* about = window->About();
        QVERIFY(QTest::qWaitForWindowActive(about));
        QList<QUrl> opened;
        about->openUrl = [&](const QUrl& url) { opened << url; };
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // Before the first Tab no widget may have the focus; the key then goes to the dialog
            // itself.
            QTest::keyClick(focus ? focus : static_cast<QWidget*>(about), Qt::Key_Tab);
            order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        // Which link comes first is left open. The test takes the first one reached as its start
        // and asks that the other follows and that the third Tab comes back, as (start + i) % 2
        // says.
        const QStringList cycle{"Label1", "Label6"};
        const qsizetype start = cycle.indexOf(order[0]);
        QVERIFY2(start >= 0, qPrintable(order.join(',')));
        for (int i = 0; i < 3; ++i) QCOMPARE(order[i], cycle[(start + i) % 2]);

        auto* readme = about->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* licence = about->findChild<QLabel*>(QStringLiteral("Label6"));
        readme->setFocus();
        QTest::keyClick(readme, Qt::Key_Return);
        licence->setFocus();
        QTest::keyClick(licence, Qt::Key_Space);
        QTest::keyClick(licence, Qt::Key_Enter);  // the keypad's
        // Sent with Alt held, it must not open anything: four keys are pressed after each other,
        // but three openings are expected.
        QTest::keyClick(licence, Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(opened, (QList<QUrl>{AboutLinks::Readme(), AboutLinks::Licence(), AboutLinks::Licence()}));
        // Plain text takes no focus.
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label7"))->focusPolicy(), Qt::NoFocus);
    }

    // A double-click on a link opens its file once.
    void aboutLinkDoubleClickedOpensOnce() {
        window->ShowAbout();
        AboutDialog* about = window->About();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QList<QUrl> opened;
        about->openUrl = [&](const QUrl& url) { opened << url; };
        auto* readme = about->findChild<QLabel*>(QStringLiteral("Label1"));
        // Through the window, as the desktop delivers it: press, release, then
        // a press that Qt also reports as a double-click, and its release.
        QTest::mouseDClick(about->windowHandle(), Qt::LeftButton, {}, readme->mapTo(about, readme->rect().center()));
        QCOMPARE(opened, QList<QUrl>{AboutLinks::Readme()});
        // Two clicks further apart are two openings.
        QTest::mouseClick(readme, Qt::LeftButton);
        // The pause of 600 ms is longer than Qt's usual double-click time of 400 ms, so these are
        // two separate clicks: with the one opening from before, 3 in all.
        QTest::mouseClick(readme, Qt::LeftButton, {}, QPoint(), 600);
        QCOMPARE(opened.size(), 3);
    }

    // About speaks of SpinTallies and MPRIS players, and its links open the
    // README and the licence that came with the program: from a build tree,
    // the source tree's.
    void aboutDialogHasItsTextsAndLinks() {
        window->ShowAbout();
        AboutDialog* about = window->About();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about->size(), QSize(255, 135));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("SpinTallies"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label7"))->text(), QStringLiteral("v" SPINTALLIES_VERSION_TEXT));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("For mpv, VLC and other MPRIS players"));
        // Goes through every label, so a text from the Windows version that is added later would
        // be noticed too.
        for (QLabel* label : about->findChildren<QLabel*>()) QVERIFY2(!label->text().contains("Winamp"), qPrintable(label->text()));
        // The canonical path has no links or dots in it, which gives both sides the same form. It
        // is empty for a file that does not exist.
        QCOMPARE(AboutLinks::Readme(), QUrl::fromLocalFile(QFileInfo(QStringLiteral(SPINTALLIES_SOURCE_DIR "/README.md")).canonicalFilePath()));
        QCOMPARE(AboutLinks::Licence(), QUrl::fromLocalFile(QFileInfo(QStringLiteral(SPINTALLIES_SOURCE_DIR "/LICENSE")).canonicalFilePath()));
        QList<QUrl> opened;
        about->openUrl = [&](const QUrl& url) { opened << url; };
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label6")), Qt::LeftButton);
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label7")), Qt::LeftButton);  // plain text
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);  // plain text
        // Four labels were clicked and two files opened, in the order of the clicks; the version
        // and the description are plain text.
        QCOMPARE(opened, (QList<QUrl>{AboutLinks::Readme(), AboutLinks::Licence()}));
        QVERIFY(about->grab().save(QStringLiteral(SPINTALLIES_BINARY_DIR "/linux-artifacts/about.png")));
    }
};

// Supplies main(): makes the QApplication that widgets need and runs the slots of the class, or
// those named on the command line.
QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"

// The main window of the Linux program: the same skinned, borderless window
// as on Windows, its tray icon and menus. Every decision about the chart on
// show comes from the chart view logic (ui/model); this class wires the
// skin's widgets (skin_widgets.h), the list's watch (chart_tree_watch.h), the
// tick timer (tick_pacer.h) and the import (import_files.h) together and
// forwards their events.
#pragma once

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/send_worker.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "player/player_link.h"
#include "ui/model/chart_view.h"
#include "ui/model/menus.h"
#include "ui/model/name_edit_dialog.h"
#include "ui/model/row_menu.h"
#include "ui/model/skin_layout.h"
#include "ui/model/tick_failure.h"
#include "ui/qt/picture_widgets.h"
#include "ui/qt/qt_chart_list.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tick_pacer.h"

namespace spintallies {

class AboutDialog;
class NameEditDialog;
class ChartTreeWatch;
class OptionsDialog;
class PlaysDialog;
class YearDialog;
struct ReviewChoice;

class MainWindow : public QWidget {
public:
    // The window for the program's state; the player link and clock drive the
    // 250 ms tick once StartTicking is called.
    MainWindow(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files);
    ~MainWindow() override;

    // Start-up's first chart, the weekly track chart, into the empty list.
    void BuildFirstChart();
    // Gives the window its outline; false when the bytes are no region (the
    // window then stays rectangular).
    bool ApplyOutline(const std::string& regionBytes);
    // Adds the tray icon; false when the desktop has no tray.
    bool AddTrayIcon();
    void StartTicking();
    // One tick of play detection, as the timer runs it.
    void Tick();
    // The timer runs at its full rate. With a link that tells of changes it
    // rests while nothing is to be waited for: it then ticks only every
    // TickPacer::kRestingTickMs, to take in another writer's change to local.dat.
    bool Ticking() const { return pacer_.Ticking(); }

    // Tray and window commands.
    void ShowFromTray();
    void HideToTray();
    void ExitProgram();
    // The close mark: asks before ending the program (ui/model/close_mark.h),
    // or does what the person chose not to be asked about again.
    void CloseMarkClicked();
    void ShowAbout();
    void ShowOptions();
    // "Import history…": a file chooser, then ImportFiles of the files chosen.
    void ChooseAndImport();
    // Imports the files (RunImport on the program's folder, under the lock of
    // local.dat), with a progress dialog for large inputs, then rebuilds the
    // chart on show and shows the summary, or what stopped the import.
    void ImportFiles(const QStringList& paths);
    // "Year in review…": the year dialog (year_dialog.h), or a word that
    // nothing has been counted yet. Its "Open in browser" writes the page to
    // reportFolder and opens it; "Save as…" writes it where chosen.
    void ShowYearInReview();
    // "Recent plays…": the plays dialog (plays_dialog.h), read afresh each
    // time it is asked for. A play removed from it is taken off the counts
    // and the chart on show is rebuilt at once.
    void ShowRecentPlays();

    // Where the report goes and what opens it: the temporary folder and the
    // desktop's default browser, unless a test sets its own.
    QString reportFolder;
    std::function<bool(const QString& path)> openInBrowser;
    // What ends the program (the application's exit), unless a test sets its own.
    std::function<void()> endProgram;
    // The window's own settings file (QSettings, INI); empty: nothing is
    // remembered and the close mark always asks.
    QString settingsFile;
    // The HTTP client the sender makes in its thread (libcurl), unless a test
    // sets its own before StartTicking. It must not refer to the window.
    std::function<std::unique_ptr<HttpClient>()> makeSendClient;
    // The sender's thread (app/send_worker.h), from StartTicking on; none before.
    SendWorker* Sender() const { return sender_.get(); }
    // The last pass of the sender picked up at a tick, and the messages told
    // of a refused token (at most one each time the server refuses it).
    const std::optional<SendPassOutcome>& LastSend() const { return lastSend_; }
    int SendNoticesShown() const { return sendNotices_; }
    // Wakes the sender: a save, or a change of its settings.
    void WakeSender();
    // Called with every options dialog the window opens, to add pages of its own.
    void SetOptionsPages(std::function<void(OptionsDialog&)> addPages) { addOptionsPages_ = std::move(addPages); }

    // What the tests look at.
    QtChartList& List() { return *list_; }
    const ChartView& View() const { return view_; }
    PictureButton* Button(ChartButton b) const { return skin_.buttons[static_cast<size_t>(b)]; }
    // The caption of the period on show in the top strip.
    QLabel* PeriodCaption() const { return skin_.caption; }
    QPointer<OptionsDialog> Options() const { return options_; }
    QPointer<AboutDialog> About() const { return about_; }
    QPointer<QMessageBox> CloseQuestion() const { return closeQuestion_; }
    QPointer<YearDialog> YearReview() const { return yearDialog_; }
    QPointer<PlaysDialog> PlaysWindow() const { return playsDialog_; }
    QPointer<NameEditDialog> NameWindow() const { return nameDialog_; }
    QMenu* MainMenu() const { return mainMenu_; }
    QMenu* RowPopup() const { return rowMenu_; }  // the last row menu opened
    QMenu* TrayMenu() const { return trayMenu_; }
    // The tray icon's tip, kept also while the desktop has no tray.
    const QString& TrayTip() const { return trayTip_; }
    QSystemTrayIcon* Tray() const { return tray_; }
    bool HasTray() const { return tray_ && tray_->isVisible(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Closed by the desktop (Alt+F4, the taskbar): put away, as the minimise spot does.
    void closeEvent(QCloseEvent* e) override;

private:
    void WireSkin();
    void ApplyChange(const ViewChange& change);
    void ApplyLooks();
    void ApplyIndicators();
    // The caption of the period on show, in the top strip and the title.
    void ApplyCaption();
    // The header's tip, on every column of the set on show.
    void ApplyHeaderTip();
    void RunChartKey(ChartCommand command);
    // The first showing's place (ui/model/window_place.h), and the place kept
    // for the next run when the window is put away or dragged.
    void PlaceWindow();
    void RememberPlace();
    void ShowError(const QString& text);
    void ShowMessage(QMessageBox::Icon icon, const QString& text);
    void RunMenuCommand(MenuCommand command);
    void OpenReviewPage(const ReviewChoice& choice);
    void RemovePlay(const std::string& id);
    // After a tick: wakes the sender after a save, tells it what plays now,
    // and picks up its last pass (a refused token is told once).
    void PickUpSending(const TickResult& result);
    // makeSendClient, or libcurl's.
    std::function<std::unique_ptr<HttpClient>()> SendClientMaker() const;
    // A row's rename or never-count item: its dialog, window-modal, for the
    // row's names; OK changes the names (ApplyNameDialog) and rebuilds the
    // chart on show.
    void OpenNameDialog(NameDialogKind kind, const std::vector<ChartColumn>& columns,
                        const std::vector<std::string>& cells);
    // Shift+F10 and the menu key open a menu under the current row, scrolled into view.
    void OpenMenuFromKeyboard();
    // Opens the menu for where it was asked for (ui/model/row_menu.h) at `at`
    // on the screen; a row's menu makes `row` the current row first.
    void OpenMenu(MenuAsked asked, QTreeWidgetItem* row, QPoint at);

    AppState& state_;
    PlayerLink& player_;
    const Clock& clock_;
    FileSystem& files_;
    ChartView view_;

    SkinWidgets skin_;
    ChartTreeWatch* treeWatch_ = nullptr;  // owned by the tree
    std::unique_ptr<QtChartList> list_;
    TickFailureReport tickFailures_;
    QPointer<QMessageBox> closeQuestion_;
    bool placed_ = false;  // put in its place at its first showing
    QString importFolder_;  // where the import's chooser opens: the folder of the last files chosen
    bool importing_ = false;  // an import runs (its progress window lets events through)
    QPointer<YearDialog> yearDialog_;
    QPointer<PlaysDialog> playsDialog_;
    QPointer<NameEditDialog> nameDialog_;
    QString reviewSaveFolder_;  // where the year in review was last saved
    QString trayTip_ = QStringLiteral("SpinTallies");

    QMenu* mainMenu_ = nullptr;
    QMenu* rowMenu_ = nullptr;  // filled for the row each time it opens
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    TickPacer pacer_;
    bool linkWakes_ = false;  // the player link tells of every change
    QPointer<AboutDialog> about_;
    QPointer<OptionsDialog> options_;
    std::function<void(OptionsDialog&)> addOptionsPages_;
    std::unique_ptr<SendWorker> sender_;
    std::optional<SendPassOutcome> lastSend_;
    int sendNotices_ = 0;
    std::string playingNowSong_;  // the song last told of as playing now

    // A move of the window by a button other than the left one, or where the
    // desktop does not move it itself.
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace spintallies

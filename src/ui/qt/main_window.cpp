/*
 * Runs the program's borderless main window: it turns clicks, keys, menu choices and timer ticks
 * into calls on the shared state, then redraws what those calls report as changed. Chart input
 * goes through the view logic, which updates view_ and the list and returns a ViewChange for
 * ApplyChange to show. Play detection runs in Tick, whose result feeds the indicator, the tray
 * tip, the sender and the open plays dialog. Counts can also change through the dialogs and the
 * import, which rebuild the chart themselves. The constructor wires the widgets but starts
 * nothing: StartTicking makes the sender and starts the timer, and ShowFromTray places the window
 * the first time.
 */
#include "ui/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <QWindow>
#include <ctime>

#include "app/app_state.h"
#include "app/player_tick.h"
#include "core/version.h"
#include "send/curl_client.h"
#include "ui/model/chart_tips.h"
#include "ui/model/close_mark.h"
#include "ui/model/menus.h"
#include "ui/model/player_light.h"
#include "ui/model/recent_plays.h"
#include "ui/model/region_file.h"
#include "ui/model/send_page.h"
#include "ui/model/skin_layout.h"
#include "ui/model/tray_tip.h"
#include "ui/model/window_place.h"
#include "ui/model/year_in_review.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/chart_tree_watch.h"
#include "ui/qt/import_files.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/name_dialog.h"
#include "ui/qt/names_page.h"
#include "ui/qt/plays_dialog.h"
#include "ui/qt/qt_keys.h"
#include "ui/qt/row_menu.h"
#include "ui/qt/send_page.h"
#include "ui/qt/year_dialog.h"

namespace spintallies {

// The callbacks set up here capture this, so the window must stay at one address and outlive them.
// The pacer is given Tick but does not run until StartTicking.
MainWindow::MainWindow(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      player_(player),
      clock_(clock),
      files_(files),
      view_(InitialChartView()),
      pacer_([this] { Tick(); }) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("SpinTallies"));
    setWindowIcon(ProgramIcon());
    // The fixed size also gives PlaceWindow a true width and height before the window has been
    // shown.
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    skin_ = BuildSkinWidgets(this);
    // Until the first tick the label tells of no player; Tick replaces the tip when its text
    // differs.
    skin_.playerLabel->setToolTip(QString::fromStdString(PlayerLightTip(PlayerHost::Mpris, false, "")));
    WireSkin();

    mainMenu_ = new QMenu(this);
    mainMenu_->setObjectName(QStringLiteral("mnuMain"));
    for (const MenuEntry& e : kWindowMenu) {
        mainMenu_->addAction(QString::fromUtf8(e.caption), this, [this, e] { RunMenuCommand(e.command); });
    }
    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("mnuRow"));
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("mnuPopup"));
    for (const MenuEntry& e : kTrayMenu) {
        QAction* a = trayMenu_->addAction(QString::fromUtf8(e.caption), this, [this, e] { RunMenuCommand(e.command); });
        if (e.command == kTrayMenuDefault) trayMenu_->setDefaultAction(a);  // drawn bold
    }

    // A link that tells of every change lets the timer rest while there is
    // nothing to wait for; each change sets it going again.
    linkWakes_ = player_.OnChange([this] { pacer_.Wake(); });
}

// The window, tray and row menus all end here, so a command behaves the same wherever it was
// chosen.
void MainWindow::RunMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::Show: ShowFromTray(); break;
    case MenuCommand::Preferences: ShowOptions(); break;
    case MenuCommand::About: ShowAbout(); break;
    case MenuCommand::Exit: ExitProgram(); break;
    case MenuCommand::YearInReview: ShowYearInReview(); break;
    case MenuCommand::Import: ChooseAndImport(); break;
    case MenuCommand::RecentPlays: ShowRecentPlays(); break;
    }
}

// A dialog still open is filled again and brought forward. Closing it deletes it, which empties
// the QPointer, and the next call makes a new one.
void MainWindow::ShowRecentPlays() {
    if (!playsDialog_) {
        playsDialog_ = new PlaysDialog(this);
        playsDialog_->setAttribute(Qt::WA_DeleteOnClose);
        playsDialog_->removePlay = [this](const std::string& id) { RemovePlay(id); };
    }
    playsDialog_->ShowPlays(ReadRecentPlays(state_.data.folder, files_));
    playsDialog_->show();
    playsDialog_->raise();
    playsDialog_->activateWindow();
}

// The steps are independent: the chart is rebuilt when the counts changed, the open dialog is read
// again in either case, and a failure is told last, even if the counts did change.
void MainWindow::RemovePlay(const std::string& id) {
    const RemovedPlay removed = RemoveRecentPlay(state_, id, clock_.Today(), files_);
    if (removed.countsChanged) {
        // The failure report is shared with Tick, so a save made outside a tick has to be noted
        // there too.
        NoteSaveSucceeded(tickFailures_);
        RefreshChart(state_, *list_);
    }
    if (playsDialog_) playsDialog_->ShowPlays(ReadRecentPlays(state_.data.folder, files_));
    if (removed.failure) ShowError(QString::fromUtf8(*removed.failure));
}

void MainWindow::OpenNameDialog(NameDialogKind kind, const std::vector<ChartColumn>& columns,
                                const std::vector<std::string>& cells) {
    // One name dialog at a time: while it is open, a request for another row or kind just raises
    // it and is otherwise dropped.
    if (nameDialog_) {
        nameDialog_->raise();
        return;
    }
    const std::optional<RowNames> names = NamesOfRow(state_.store.table, columns, cells);
    if (!names) return;  // the list is from before a change of the table; a tick rebuilds it
    // Window-modal, not blocking: the ticks go on while it is open.
    auto* dialog = new NameEditDialog(spintallies::OpenNameDialog(kind, *names), state_.store.table, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The raw pointer is still good in this handler, because delete-on-close defers the deletion
    // to the event loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const NameEditDone done = ApplyNameDialog(state_, dialog->Dialog(), clock_.Today(), files_);
        if (done.countsChanged) {
            NoteSaveSucceeded(tickFailures_);
            RefreshChart(state_, *list_);
        }
        if (playsDialog_) playsDialog_->ShowPlays(ReadRecentPlays(state_.data.folder, files_));
        if (done.failure) ShowError(QString::fromUtf8(*done.failure));
    });
    nameDialog_ = dialog;
    dialog->open();
}

// The choices are gathered only when a new dialog is made; one already open is just brought
// forward. With nothing to choose from, a message takes the dialog's place.
void MainWindow::ShowYearInReview() {
    if (yearDialog_) {
        yearDialog_->show();
        yearDialog_->raise();
        yearDialog_->activateWindow();
        return;
    }
    const std::vector<ReviewChoice> choices = ReviewChoices(state_.store.table);
    if (choices.empty()) {
        ShowMessage(QMessageBox::Information, QString::fromUtf8(kNothingToReviewText));
        return;
    }
    yearDialog_ = new YearDialog(this, choices, ReviewChoiceToShow(choices, state_.store.table, clock_.Today()),
                                 reviewSaveFolder_);
    yearDialog_->setAttribute(Qt::WA_DeleteOnClose);
    yearDialog_->openPage = [this](const ReviewChoice& choice) { OpenReviewPage(choice); };
    // The path is turned into the file system's own byte encoding, as the file layer takes a
    // std::string. A returned text is the failure to show; no text means there is nothing to tell.
    yearDialog_->savePage = [this](const ReviewChoice& choice, const QString& path) {
        const std::optional<std::string> told =
            SaveYearInReview(state_.store.table, state_.data.folder, choice, clock_.Today(),
                             QFile::encodeName(path).toStdString(), files_);
        if (told) ShowError(QString::fromUtf8(*told));
    };
    yearDialog_->show();
}

// Failures reach the person by two ways: what OpenYearInReview returns is shown at once, while a
// failure of the desktop's opener is shown later from its process signals.
void MainWindow::OpenReviewPage(const ReviewChoice& choice) {
    const QString folder = reportFolder.isEmpty() ? QDir::tempPath() : reportFolder;
    const std::optional<std::string> told = OpenYearInReview(
        state_.store.table, state_.data.folder, choice, clock_.Today(), QFile::encodeName(folder).toStdString(), files_,
        [this](const std::string& path) {
            const QString file = QFile::decodeName(QByteArray::fromStdString(path));
            // A handler set by the caller replaces the process entirely, and its answer is passed
            // straight back.
            if (openInBrowser) return openInBrowser(file);
            // The desktop's opener says only later whether a browser took the
            // page (a desktop without one fails quietly): when none did, the
            // person is told where the page is.
            auto* opener = new QProcess(this);
            // This runs after the function has returned, so the path is captured by value. The
            // process is released with deleteLater because it is still emitting the signal that
            // led here.
            const auto notOpened = [this, opener, path] {
                opener->deleteLater();
                ShowError(QString::fromUtf8(PageNotOpenedText(path)));
            };
            // Only a failed start is handled here, since no finished signal follows it. A crash
            // raises both signals, and handling it here as well would show the message twice.
            connect(opener, &QProcess::errorOccurred, this, [opener, notOpened](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) notOpened();
            });
            // Exit code 0 with a normal exit just releases the process; code 3, say, or a crash
            // shows where the page is.
            connect(opener, &QProcess::finished, this, [opener, notOpened](int code, QProcess::ExitStatus status) {
                if (code != 0 || status != QProcess::NormalExit) {
                    notOpened();
                } else {
                    opener->deleteLater();
                }
            });
            opener->start(QStringLiteral("xdg-open"), {file});
            // True says that the opener was launched, not that the page was opened.
            return true;
        });
    if (told) ShowError(QString::fromUtf8(*told));
}

MainWindow::~MainWindow() {
    // The player link is only referenced and may outlive the window, so its callback, which
    // captures this, is taken away first.
    player_.OnChange(nullptr);
    // These two dialogs are made without this window as parent, so Qt does not delete them with
    // it. The QPointer is null if one has already gone.
    if (about_) delete about_;
    if (options_) delete options_;
}

// What the skin's widgets do: the list shows the chart, the header and the
// buttons switch charts, the hot spots put the window away or end the program.
void MainWindow::WireSkin() {
    // The list comes first: the handlers wired below dereference list_ when they run.
    list_ = std::make_unique<QtChartList>(skin_.tree, MovementIcons());
    list_->ApplyColumns(view_.columns);
    // Header clicks switch charts; they never sort. The header reports left
    // clicks itself; the watch reports the middle and right buttons'.
    connect(skin_.tree->header(), &QHeaderView::sectionClicked, this,
            [this](int index) { ApplyChange(ClickColumnHeader(state_, view_, index, *list_)); });
    treeWatch_ = new ChartTreeWatch(skin_.tree, skin_.delegate, view_);
    treeWatch_->openMenu = [this] { OpenMenuFromKeyboard(); };
    treeWatch_->rightClick = [this](QTreeWidgetItem* row, QPoint at) {
        OpenMenu(row ? MenuAsked::RightClickOnRow : MenuAsked::RightClickOnListSpace, row, at);
    };
    treeWatch_->clickHeader = [this](int section) {
        ApplyChange(ClickColumnHeader(state_, view_, section, *list_));
    };
    treeWatch_->chartKey = [this](ChartCommand command) { RunChartKey(command); };
    skin_.minimise->onClick = [this] { HideToTray(); };
    skin_.close->onClick = [this] { CloseMarkClicked(); };
    // The button's value is also its index in skin_.buttons and in view_.pressed, so the three
    // orders must agree. Press and release are reported separately, and either may change the
    // view.
    for (int i = 0; i < kChartButtonCount; ++i) {
        const auto button = static_cast<ChartButton>(i);
        PictureButton* b = skin_.buttons[static_cast<size_t>(i)];
        b->onPress = [this, button] { ApplyChange(PressChartButton(state_, view_, button, *list_)); };
        b->onRelease = [this, button] { ApplyChange(ReleaseChartButton(state_, view_, button, *list_)); };
        b->setToolTip(QString::fromUtf8(ChartButtonTip(button)));
    }
    // Brings the widgets in line with the initial view. The caption is left to BuildFirstChart,
    // which works it out.
    ApplyLooks();
    ApplyIndicators();
    ApplyHeaderTip();
}

// The view logic has already changed view_ by now; the flags say which widgets are behind it. The
// header tip goes with the columns because it is set on each column separately.
void MainWindow::ApplyChange(const ViewChange& change) {
    if (change.columns) {
        list_->ApplyColumns(view_.columns);
        ApplyHeaderTip();
    }
    if (change.looks) ApplyLooks();
    if (change.indicators) ApplyIndicators();
    if (change.caption) ApplyCaption();
}

void MainWindow::RunChartKey(ChartCommand command) { ApplyChange(RunChartCommand(state_, view_, command, *list_)); }

void MainWindow::ApplyCaption() {
    ShowCaption(skin_.caption, QString::fromUtf8(view_.caption));
    setWindowTitle(QString::fromUtf8(MainWindowTitle(view_.caption)));
}

// The tip depends on the kind of chart, not on the column, so the same text goes on each column
// that the tree has at the moment of the call.
void MainWindow::ApplyHeaderTip() {
    const QString tip = QString::fromUtf8(ColumnHeaderTip(state_.CurrentChartKind));
    for (int i = 0; i < skin_.tree->columnCount(); ++i) skin_.tree->headerItem()->setToolTip(i, tip);
}

void MainWindow::ApplyLooks() {
    for (size_t i = 0; i < skin_.buttons.size(); ++i) skin_.buttons[i]->SetPressedLook(view_.pressed[i]);
}

// The indicator tables and the lit flags are matched by index: three kinds and three periods, so
// entry 1 of kKindIndicators shows lit.kind[1].
void MainWindow::ApplyIndicators() {
    const LitIndicators lit = IndicatorsOf(view_);
    for (size_t i = 0; i < 3; ++i) {
        skin_.Indicator(kKindIndicators[i])->setVisible(lit.kind[i]);
        skin_.Indicator(kPeriodIndicators[i])->setVisible(lit.period[i]);
    }
}

void MainWindow::BuildFirstChart() {
    // The qualifier is needed: inside the class the bare name would find this method rather than
    // the free function.
    spintallies::BuildFirstChart(state_, *list_);
    // The result is not looked at, unlike in Tick: the caption has to be put on the widgets once,
    // whether or not it counts as changed.
    RenewCaption(state_, view_);
    ApplyCaption();
    ApplyHeaderTip();
}

// Unreadable bytes also remove an outline set earlier, so a false result leaves a plain rectangle
// and not the previous shape.
bool MainWindow::ApplyOutline(const std::string& regionBytes) {
    const Outline outline = ReadOutline(regionBytes);
    if (!outline.problem.empty()) {
        clearMask();
        return false;
    }
    QRegion region;
    // The right and bottom edges lie outside the rectangle: left 2, right 10, top 0, bottom 1
    // gives a QRect 8 wide and 1 high, covering x from 2 to 9.
    for (const OutlineRect& r : outline.rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    setMask(region);
    return true;
}

// May be called again: the icon is made once and afterwards just shown. It starts with trayTip_,
// which the ticks keep current even before there is an icon.
bool MainWindow::AddTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(ProgramIcon(), this);
        tray_->setToolTip(trayTip_);
        tray_->setContextMenu(trayMenu_);
        // A double-click shows the window. So does a single click: the trays of
        // today's Linux desktops (StatusNotifierItem) report no double-click,
        // and their users expect a click on an icon to open its window.
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger) ShowFromTray();
        });
    }
    tray_->show();
    return true;
}

// The sender is made once, before the timer starts, so the first tick already finds it; a repeated
// call keeps the same sender.
void MainWindow::StartTicking() {
    if (!sender_) {
        SendWorkerSetup setup;
        setup.folder = state_.data.folder;
        setup.clientVersion = kVersion;
        setup.makeClient = SendClientMaker();
        setup.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
        sender_ = std::make_unique<SendWorker>(std::move(setup));
    }
    pacer_.Start();
}

// The sender and the options' send page get their clients from the same maker. The default
// captures nothing, so it can run in the sender's thread without touching the window.
std::function<std::unique_ptr<HttpClient>()> MainWindow::SendClientMaker() const {
    if (makeSendClient) return makeSendClient;
    return []() -> std::unique_ptr<HttpClient> { return std::make_unique<CurlHttpClient>(); };
}

void MainWindow::WakeSender() {
    if (sender_) sender_->Wake();
}

// Does nothing before StartTicking. The save and the playing song are passed on first; the rest
// runs only when the sender has a finished pass to hand over.
void MainWindow::PickUpSending(const TickResult& result) {
    if (!sender_) return;
    if (result.Saved) sender_->Wake();
    if (auto now = PlayingNowOf(result.Song, result.PlayerIdentity, playingNowSong_)) sender_->PlayingNow(std::move(*now));
    std::optional<SendPassOutcome> outcome = sender_->TakeOutcome();
    if (!outcome) return;
    // Stored before the page is refreshed, because the page's lastSend link reads this member.
    lastSend_ = std::move(outcome);
    if (options_) {
        if (auto* page = options_->findChild<SendPageWidget*>()) page->ShowStatus();
    }
    if (const auto notice = SendNoticeOf(*lastSend_)) {
        ++sendNotices_;
        // Without a visible tray icon the notice becomes a message box; it is counted in either
        // case.
        if (HasTray()) {
            tray_->showMessage(QStringLiteral("SpinTallies"), QString::fromUtf8(*notice), QSystemTrayIcon::Warning);
        } else {
            ShowError(QString::fromUtf8(*notice));
        }
    }
}

// A failure arrives either in the result or as an exception, and both go to the same report at the
// end, which decides whether to show it.
void MainWindow::Tick() {
    // A resting timer ticks seldom: each of its ticks looks at local.dat for
    // another writer's change, as every kTicksBetweenFileChecks-th tick does.
    if (pacer_.Resting()) LookAtFileNextTick(state_);
    std::optional<std::string> failure;
    bool saved = false;
    try {
        const TickResult result = PlayerTick(state_, player_, clock_, files_, *list_);
        // A skipped tick leaves everything as it was: the tips, the timer's pace and the failure
        // report.
        if (result.Skipped) return;
        if (RenewCaption(state_, view_)) ApplyCaption();  // a new week or month has begun
        skin_.Indicator(SkinPart::PlayerIndicator)->setVisible(result.PlayerPresent);
        const QString lightTip =
            QString::fromStdString(PlayerLightTip(PlayerHost::Mpris, result.PlayerPresent, result.PlayerIdentity));
        // The tips are set only when the text differs, so a tick that brings no change leaves them
        // alone.
        if (skin_.playerLabel->toolTip() != lightTip) {
            skin_.playerLabel->setToolTip(lightTip);
            skin_.Indicator(SkinPart::PlayerIndicator)->setToolTip(lightTip);
        }
        const QString tip = QString::fromStdString(TrayTipText(result.Song, result.NotSaved));
        if (tip != trayTip_) {
            trayTip_ = tip;
            if (tray_) tray_->setToolTip(tip);
        }
        // Kept before the steps below, which may throw: the report at the end then still learns
        // that this tick saved.
        saved = result.Saved;
        PickUpSending(result);
        if (playsDialog_ && ReadPlaysAgainAfterTick(result)) {
            playsDialog_->ShowPlays(ReadRecentPlays(state_.data.folder, files_));
        }
        if (result.Error) failure = result.Error->what();
        // Both conditions are needed. If CanRest is true but the link does not tell of changes,
        // nothing would wake a resting timer when a song starts, so it stays at full rate.
        pacer_.Rest(result.CanRest && linkWakes_);
    } catch (const std::exception& e) {
        failure = e.what();
        // After an exception the timer keeps its full rate, so the next attempt is not put off by
        // a rest.
        pacer_.Rest(false);
    }
    if (const auto text = TickFailureToShow(tickFailures_, failure, saved)) ShowError(QString::fromUtf8(*text));
}

void MainWindow::ShowError(const QString& text) { ShowMessage(QMessageBox::Warning, text); }

// Returns at once, before the person has answered. The box has no parent, so it stays up when the
// window is hidden, and it deletes itself when closed.
void MainWindow::ShowMessage(QMessageBox::Icon icon, const QString& text) {
    // Not modal: the ticks go on while the message is up.
    auto* box = new QMessageBox(icon, QStringLiteral("SpinTallies"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void MainWindow::ChooseAndImport() {
    // Saves opening a chooser for nothing. ImportFiles checks again, since the choice comes later
    // and it can also be called directly.
    if (importing_) return;  // one import at a time
    ChooseImportFiles(this, importFolder_, [this](const QStringList& paths) { ImportFiles(paths); });
}

void MainWindow::ImportFiles(const QStringList& paths) {
    // No tick and no second import comes in between: the progress window lets
    // events through.
    if (importing_) return;
    importing_ = true;
    // The earlier state is handed back to Resume, so that an import does not set going a timer
    // that was not running.
    const bool wasTicking = pacer_.Hold();
    const ImportTold told = ImportWithProgress(this, state_, paths, clock_, files_);
    pacer_.Resume(wasTicking);
    importing_ = false;
    // The chart is rebuilt even if the import failed. The caption is renewed as well, because no
    // tick ran meanwhile to notice a new week or month.
    RefreshChart(state_, *list_);
    if (RenewCaption(state_, view_)) ApplyCaption();
    if (told.failed) {
        ShowError(told.text);
    } else {
        ShowMessage(QMessageBox::Information, told.text);
    }
}

void MainWindow::OpenMenuFromKeyboard() {
    QTreeWidget* tree = skin_.tree;
    QTreeWidgetItem* current = tree->currentItem();
    // Scrolling comes first, so that the menu's place is worked out with the row in view.
    if (current) tree->scrollToItem(current);
    OpenMenu(current ? MenuAsked::KeyOnCurrentRow : MenuAsked::KeyWithoutCurrentRow, current, KeyboardMenuPlace(*tree));
}

// MenuFor picks the menu from how it was asked for. The popups do not block, so a chosen command
// runs after this method has returned and must not rely on the row pointer.
void MainWindow::OpenMenu(MenuAsked asked, QTreeWidgetItem* row, QPoint at) {
    switch (MenuFor(asked)) {
    case PopupMenu::Row:
        if (!row) return;
        skin_.tree->setCurrentItem(row);
        // The row's texts as they are now: a tick may rebuild the list while the menu is open.
        FillRowMenu(
            *rowMenu_, view_.kindIndicator,
            [this, columns = view_.columns, cells = RowCells(*row)](RowCommand c) {
                // A command that has a name dialog opens it; the others go to RunRowCommand with
                // the same captured texts.
                if (const std::optional<NameDialogKind> kind = NameDialogOf(c)) {
                    OpenNameDialog(*kind, columns, cells);
                } else {
                    RunRowCommand(c, columns, cells);
                }
            },
            [this](MenuCommand c) { RunMenuCommand(c); });
        rowMenu_->popup(at);
        return;
    case PopupMenu::Window:
        mainMenu_->popup(at);
        return;
    case PopupMenu::None:
        return;
    }
}

// Chart keys are tried first, then the menu key; what is neither goes to the base class so that Qt
// can handle it as usual.
void MainWindow::keyPressEvent(QKeyEvent* e) {
    if (const std::optional<ChartCommand> command = ChartCommandOf(KeyPressOf(*e))) {
        e->accept();
        RunChartKey(*command);
        return;
    }
    if (!IsMenuKey(*e)) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    OpenMenuFromKeyboard();
}

void MainWindow::PlaceWindow() {
    std::optional<Point> remembered;
    if (!settingsFile.isEmpty()) {
        const QSettings settings(settingsFile, QSettings::IniFormat);
        // Both coordinates must be there; one alone counts as nothing remembered.
        if (settings.contains(QStringLiteral("windowX")) && settings.contains(QStringLiteral("windowY"))) {
            remembered = Point{settings.value(QStringLiteral("windowX")).toInt(),
                               settings.value(QStringLiteral("windowY")).toInt()};
        }
    }
    std::vector<Place> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        screens.push_back(Place{r.x(), r.y(), r.width(), r.height()});
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The available area leaves out the desktop's panels, unlike the full screen geometry above.
    // Without a primary screen, an area of the window's own size at 0,0 stands in.
    const QRect area = primary ? primary->availableGeometry() : QRect(0, 0, width(), height());
    const Point at = MainWindowPlace(remembered, screens, Place{area.x(), area.y(), area.width(), area.height()},
                                     width(), height());
    move(at.x, at.y);
}

void MainWindow::RememberPlace() {
    // Before the first showing, pos() is not a place anyone chose, and writing it would overwrite
    // the one from the last run.
    if (settingsFile.isEmpty() || !placed_) return;
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("windowX"), pos().x());
    settings.setValue(QStringLiteral("windowY"), pos().y());
}

void MainWindow::ShowFromTray() {
    // Placed once per run; later showings leave the window where it was put away.
    if (!placed_) {
        PlaceWindow();
        placed_ = true;
    }
    showNormal();  // also brings back a window minimised from the taskbar
    raise();
    activateWindow();
    skin_.tree->setFocus(Qt::ActiveWindowFocusReason);
    list_->Refresh();
    // HideToTray closed these two with the window, so those that still exist come back, after the
    // window and thus above it.
    if (about_) {
        about_->show();
        about_->raise();
    }
    if (options_) {
        options_->show();
        options_->raise();
    }
}

void MainWindow::HideToTray() {
    // The position is taken only while the window is really on show; a hidden or minimised one
    // keeps what was stored before.
    if (isVisible() && !isMinimized()) RememberPlace();
    if (about_) about_->close();
    if (options_) options_->close();
    if (HasTray()) {
        hide();
    } else {
        // Nothing would bring a hidden window back: minimise it instead.
        showMinimized();
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The close is refused, so closing the window does not end the program; that is left to
    // ExitProgram.
    e->ignore();
    HideToTray();
}

// The place is stored before anything is shut down. A set endProgram takes over the ending
// entirely; otherwise the application's event loop is told to stop, which happens once control
// returns to it.
void MainWindow::ExitProgram() {
    if (isVisible() && !isMinimized()) RememberPlace();
    if (tray_) tray_->hide();
    pacer_.Stop();
    if (endProgram) {
        endProgram();
        return;
    }
    QApplication::exit(0);
}

void MainWindow::CloseMarkClicked() {
    const QString key = QStringLiteral("closeMark");
    if (!settingsFile.isEmpty()) {
        const QSettings settings(settingsFile, QSettings::IniFormat);
        // A key that was never written is read as 0. Exit and KeepInTray are carried out without a
        // question; Ask goes on to the box below.
        switch (CloseHabitOf(settings.value(key, 0).toInt())) {
            case CloseHabit::Exit: ExitProgram(); return;
            case CloseHabit::KeepInTray: HideToTray(); return;
            case CloseHabit::Ask: break;
        }
    }
    if (closeQuestion_) {
        closeQuestion_->raise();
        return;
    }
    // Window-modal, not blocking: the ticks go on while it is asked.
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8(kCloseQuestionTitle),
                                QString::fromUtf8(kCloseQuestion), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("closeQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* exitButton = box->addButton(QString::fromUtf8(kCloseExitButton), QMessageBox::AcceptRole);
    QPushButton* keepButton = box->addButton(QString::fromUtf8(kCloseKeepButton), QMessageBox::RejectRole);
    // Enter and Escape both choose to keep the program running, so ending it takes a deliberate
    // click or a move to the other button.
    box->setDefaultButton(keepButton);
    box->setEscapeButton(keepButton);
    box->setCheckBox(new QCheckBox(QString::fromUtf8(kCloseDontAsk), box));
    connect(box, &QMessageBox::finished, this, [this, box, exitButton, key] {
        const CloseAnswer answer = AnswerCloseQuestion(box->clickedButton() == exitButton, box->checkBox()->isChecked());
        // The habit is written before the answer is carried out, since that may end the program.
        // Ask is not stored, so the question comes again next time.
        if (answer.habit != CloseHabit::Ask && !settingsFile.isEmpty()) {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(key, static_cast<int>(answer.habit));
        }
        if (answer.exit) {
            ExitProgram();
        } else {
            HideToTray();
        }
    });
    closeQuestion_ = box;
    box->open();
}

void MainWindow::ShowAbout() {
    if (!about_) about_ = new AboutDialog();
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainWindow::ShowOptions() {
    if (!options_) {
        // Runs when the options are applied: it notes the save, then brings the chart, the timer
        // and the sender up to date with the new settings.
        options_ = new OptionsDialog(state_, files_, [this] {
            NoteSaveSucceeded(tickFailures_);
            RefreshChart(state_, *list_);
            pacer_.Wake();  // the play in progress may count again, or sooner
            WakeSender();   // the settings of sending may have changed
        });
        // Pages are added only when the dialog is made: the caller's own first, then names, then
        // sending.
        if (addOptionsPages_) addOptionsPages_(*options_);
        AddNamesPage(*options_, state_, files_);
        SendPageLinks links;
        links.makeClient = SendClientMaker();
        // Asked for each time, so the page sees the newest pass; no value means that none has been
        // picked up yet.
        links.lastSend = [this]() -> std::optional<std::string> {
            if (!lastSend_) return std::nullopt;
            return SendOutcomeText(*lastSend_);
        };
        // The options' own Apply wakes the sender before this page writes
        // send.conf: the page wakes it again once the settings are written.
        links.applied = [this] { WakeSender(); };
        AddSendPage(*options_, state_.data.folder, files_, std::move(links));
    }
    options_->show();
    options_->raise();
    options_->activateWindow();
}

// Presses on the window's own surface (the frame pictures let them through)
// move the window; the release of the right button opens the main menu.
void MainWindow::mousePressEvent(QMouseEvent* e) {
    if (isMaximized()) return;
    // If the desktop takes over the move, dragging_ stays false and the handlers below leave the
    // window alone; its place is then stored when it is put away or the program ends.
    if (e->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // The grip point within the frame: a press at 510,320 on a frame at 500,300 gives 10,20, so a
    // pointer at 560,350 later puts the window at 550,330.
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* e) {
    // The check of the buttons keeps the window from following a bare pointer if a release was
    // missed.
    if (dragging_ && e->buttons() != Qt::NoButton) move(e->globalPosition().toPoint() - dragOffset_);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    // The drag ends with the last button: with two held down, letting go of the right one opens
    // the menu while the drag goes on.
    if (e->buttons() == Qt::NoButton && dragging_) {
        dragging_ = false;
        RememberPlace();
    }
    if (e->button() == Qt::RightButton) OpenMenu(MenuAsked::RightClickOnFrame, nullptr, e->globalPosition().toPoint());
}

}  // namespace spintallies

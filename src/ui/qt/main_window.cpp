#include "ui/qt/main_window.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>

#include "app/app_state.h"
#include "app/import_run.h"
#include "app/player_tick.h"
#include "import/play_times.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/chart_cell_delegate.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/qt_keys.h"
#include "ui/qt/qt_text.h"
#include "ui/model/import_window.h"
#include "ui/model/keys.h"
#include "ui/model/list_text.h"
#include "ui/model/menus.h"
#include "ui/model/region_file.h"
#include "ui/model/skin_layout.h"
#include "ui/model/tray_tip.h"
#include "ui/model/year_in_review.h"

namespace spintallies {

namespace {

QPixmap Skin(const char* name) { return QPixmap(QStringLiteral(":/skin/") + QString::fromLatin1(name)); }

// A movement picture, its magenta background left out.
QIcon Movement(const char* name) {
    QPixmap picture = Skin(name);
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return QIcon(picture);
}

QPixmap SkinBitmap(int picture) { return Skin(SkinPictureFile(picture)); }

QRect ToRect(const Place& p) { return QRect(p.x, p.y, p.width, p.height); }

}  // namespace

MainWindow::MainWindow(AppState& state, PlayerLink& player, const Clock& clock, FileSystem& files)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      player_(player),
      clock_(clock),
      files_(files),
      view_(InitialChartView()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("SpinTallies"));
    setWindowIcon(QIcon(QStringLiteral(":/skin/SpinTallies.ico")));
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    BuildSkin();

    mainMenu_ = new QMenu(this);
    mainMenu_->setObjectName(QStringLiteral("mnuMain"));
    for (const MenuEntry& e : kWindowMenu) {
        mainMenu_->addAction(QString::fromUtf8(e.caption), this, [this, e] { RunMenuCommand(e.command); });
    }
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("mnuPopup"));
    for (const MenuEntry& e : kTrayMenu) {
        QAction* a = trayMenu_->addAction(QString::fromUtf8(e.caption), this, [this, e] { RunMenuCommand(e.command); });
        if (e.command == kTrayMenuDefault) trayMenu_->setDefaultAction(a);  // drawn bold
    }

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    // A link that tells of every change lets the timer rest while there is
    // nothing to wait for; each change sets it going again.
    linkWakes_ = player_.OnChange([this] { Wake(); });
}

void MainWindow::RunMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::Show: ShowFromTray(); break;
    case MenuCommand::Preferences: ShowOptions(); break;
    case MenuCommand::About: ShowAbout(); break;
    case MenuCommand::Exit: ExitProgram(); break;
    case MenuCommand::YearInReview: ShowYearInReview(); break;
    case MenuCommand::Import: ChooseAndImport(); break;
    }
}

void MainWindow::ShowYearInReview() {
    const QString folder = reportFolder.isEmpty() ? QDir::tempPath() : reportFolder;
    const std::optional<std::string> told = OpenYearInReview(
        state_.store.table, clock_.Today(), QFile::encodeName(folder).toStdString(), files_, [this](const std::string& path) {
            const QString file = QFile::decodeName(QByteArray::fromStdString(path));
            return openInBrowser ? openInBrowser(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        });
    if (told) ShowError(QString::fromUtf8(*told));
}

MainWindow::~MainWindow() {
    player_.OnChange(nullptr);
    if (about_) delete about_;
    if (options_) delete options_;
}

void MainWindow::BuildSkin() {
    // The frame pictures let presses through to the window surface.
    for (const SkinPiece& p : kSkinPieces) {
        if (!p.frame) continue;
        new SkinPicture(this, SkinBitmap(p.picture), ToRect(p.place), true);
    }

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("ListView1"));
    tree_->setGeometry(ToRect(kChartListPlace));
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setSortingEnabled(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A name too long for its column is cut between letters with "…"; the
    // row's tip then shows it whole.
    delegate_ = new ChartCellDelegate(tree_);
    tree_->setItemDelegate(delegate_);
    tree_->setIconSize(QSize(kMovementCellWidth, kMovementCellHeight));
    // The list takes the focus, so the keys move through its rows.
    tree_->setFocusPolicy(Qt::StrongFocus);
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);  // 6.75 pt at 96 dots per inch
    font.setBold(true);
    tree_->setFont(font);
    tree_->header()->setFont(font);
    tree_->header()->setSectionsClickable(true);
    tree_->header()->setSectionsMovable(false);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->header()->setHighlightSections(false);
    tree_->header()->setSortIndicatorShown(false);
    // The background picture behind the rows, light text on it, a flat header.
    QPalette palette = tree_->palette();
    palette.setBrush(QPalette::Base, QBrush(SkinBitmap(kSkinListBackground)));
    palette.setBrush(QPalette::AlternateBase, QBrush(SkinBitmap(kSkinListBackground)));
    palette.setColor(QPalette::Text, QColor(0xd8, 0xe2, 0xf4));
    palette.setColor(QPalette::Highlight, QColor(0x2d, 0x4a, 0x78));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    tree_->setPalette(palette);
    tree_->viewport()->setPalette(palette);
    // Rows sit close together and the position keeps its few pixels beside the picture.
    tree_->setStyleSheet(QStringLiteral("QTreeView::item { padding: 0px 1px; border: none; }"));
    tree_->header()->setStyleSheet(QStringLiteral(
        "QHeaderView { background: #141b27; }"
        "QHeaderView::section { background: #1c2536; color: #9fc2ee; border: none;"
        " border-right: 1px solid #0c1119; border-bottom: 1px solid #0c1119; padding: 1px 3px; }"));
    list_ = std::make_unique<QtChartList>(
        tree_, std::array<QIcon, 5>{QIcon(), Movement(MovementPictureFile(1)), Movement(MovementPictureFile(2)),
                                    Movement(MovementPictureFile(3)), Movement(MovementPictureFile(4))});
    list_->ApplyColumns(view_.columns);
    // Header clicks switch charts; they never sort. The header reports left
    // clicks itself; the middle and right buttons are watched in eventFilter.
    tree_->header()->viewport()->installEventFilter(this);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int index) {
        const QString caption = tree_->headerItem()->text(index);
        ApplyChange(ClickColumnHeader(state_, view_, ToCp1252(caption), *list_));
    });

    auto hotMinim = new HotSpot(this, ToRect(kMinimiseSpot));
    hotMinim->setObjectName(QStringLiteral("imgMinim"));
    hotMinim->onClick = [this] { HideToTray(); };
    auto hotClose = new HotSpot(this, ToRect(kCloseSpot));
    hotClose->setObjectName(QStringLiteral("imgClose"));
    hotClose->onClick = [this] { ExitProgram(); };

    // The indicators and buttons take presses themselves.
    const QPixmap pressed = SkinBitmap(kSkinButtonPressed);
    for (const SkinPiece& p : kSkinPieces) {
        if (p.frame) continue;
        if (const std::optional<ChartButton> isButton = ButtonOfPart(p.part)) {
            const ChartButton button = *isButton;
            auto* b = new PictureButton(this, SkinBitmap(p.picture), pressed, ToRect(p.place));
            b->setObjectName(QString::fromLatin1(p.name));
            b->onPress = [this, button] { ApplyChange(PressChartButton(state_, view_, button, *list_)); };
            b->onRelease = [this, button] { ApplyChange(ReleaseChartButton(state_, view_, button, *list_)); };
            buttons_[static_cast<size_t>(button)] = b;
            continue;
        }
        auto* picture = new SkinPicture(this, SkinBitmap(p.picture), ToRect(p.place), false);
        picture->setObjectName(QString::fromLatin1(p.name));
        pieces_[static_cast<size_t>(p.part)] = picture;
    }
    Piece(SkinPart::PlayerIndicator)->hide();
    ApplyLooks();
    ApplyIndicators();
}

void MainWindow::ApplyChange(const ViewChange& change) {
    if (change.columns) list_->ApplyColumns(view_.columns);
    if (change.looks) ApplyLooks();
    if (change.indicators) ApplyIndicators();
}

void MainWindow::ApplyLooks() {
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetPressedLook(view_.pressed[i]);
}

void MainWindow::ApplyIndicators() {
    const LitIndicators lit = IndicatorsOf(view_);
    for (size_t i = 0; i < 3; ++i) {
        Piece(kKindIndicators[i])->setVisible(lit.kind[i]);
        Piece(kPeriodIndicators[i])->setVisible(lit.period[i]);
    }
}

void MainWindow::BuildFirstChart() { spintallies::BuildFirstChart(state_, *list_); }

bool MainWindow::ApplyOutline(const std::string& regionBytes) {
    const Outline outline = ReadOutline(regionBytes);
    if (!outline.problem.empty()) {
        clearMask();
        return false;
    }
    QRegion region;
    for (const OutlineRect& r : outline.rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    setMask(region);
    return true;
}

bool MainWindow::AddTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/skin/SpinTallies.ico")), this);
        tray_->setToolTip(QStringLiteral("SpinTallies"));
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

void MainWindow::StartTicking() {
    ticking_ = true;
    timer_.start();
}

void MainWindow::Wake() {
    if (!ticking_) return;
    if (resting_) {
        resting_ = false;
        timer_.start(kTickMs);
    } else if (!timer_.isActive()) {
        timer_.start(kTickMs);
    }
}

void MainWindow::Rest(bool rest) {
    if (rest == resting_ || !ticking_) return;
    resting_ = rest;
    timer_.setInterval(rest ? kRestingTickMs : kTickMs);
}

void MainWindow::Tick() {
    // A resting timer ticks seldom: each of its ticks looks at local.dat for
    // another writer's change, as every kTicksBetweenFileChecks-th tick does.
    if (resting_) LookAtFileNextTick(state_);
    std::optional<std::string> failure;
    bool saved = false;
    try {
        const TickResult result = PlayerTick(state_, player_, clock_, files_, *list_);
        if (result.Skipped) return;
        Piece(SkinPart::PlayerIndicator)->setVisible(result.PlayerPresent);
        if (tray_) {
            const QString tip = QString::fromStdString(TrayTipText(result.NotSaved, result.NotCountedNoTags));
            if (tray_->toolTip() != tip) tray_->setToolTip(tip);
        }
        saved = result.Saved;
        if (result.Error) failure = result.Error->what();
        Rest(result.CanRest && linkWakes_);
    } catch (const std::exception& e) {
        failure = e.what();
        Rest(false);
    }
    if (const auto text = TickFailureToShow(tickFailures_, failure, saved)) ShowError(QString::fromUtf8(*text));
}

void MainWindow::ShowError(const QString& text) { ShowMessage(QMessageBox::Warning, text); }

void MainWindow::ShowMessage(QMessageBox::Icon icon, const QString& text) {
    // Not modal: the ticks go on while the message is up.
    auto* box = new QMessageBox(icon, QStringLiteral("SpinTallies"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void MainWindow::ChooseAndImport() {
    const QString filter = QString::fromUtf8(kImportFilterCaption) + QStringLiteral(" (") +
                           QString::fromUtf8(kImportFilterPatterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QStringLiteral(");;") + QString::fromUtf8(kAllFilesCaption) + QStringLiteral(" (*)");
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, QString::fromUtf8(kImportChooserTitle), QString(), filter);
    if (!paths.isEmpty()) ImportFiles(paths);
}

void MainWindow::ImportFiles(const QStringList& paths) {
    std::vector<ImportInput> inputs;
    uint64_t bytes = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        bytes += static_cast<uint64_t>(info.size());
        inputs.push_back({info.fileName().toStdString(), QFile::encodeName(path).toStdString(), std::nullopt});
    }
    // No tick comes in between: the progress dialog lets events through.
    const bool ticking = timer_.isActive();
    timer_.stop();
    std::unique_ptr<QProgressDialog> progress;
    if (ImportShowsProgress(bytes)) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing\u2026"), QString(), 0, 100, this);
        progress->setWindowTitle(QString::fromUtf8(kImportChooserTitle));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    std::optional<QString> failure;
    QString summary;
    try {
        SystemTimeZone zone;
        const ImportReport report = ImportIntoProgram(state_, std::move(inputs), clock_.Today(), files_, zone,
                                                      [&progress](double share) {
                                                          if (progress) progress->setValue(static_cast<int>(share * 100));
                                                      });
        summary = QString::fromUtf8(ImportSummaryText(report));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    progress.reset();
    if (ticking) timer_.start();
    RefreshChart(state_, *list_);
    if (failure) {
        ShowError(*failure);
    } else {
        ShowMessage(QMessageBox::Information, summary);
    }
}

void MainWindow::OpenMenuFromKeyboard() {
    std::optional<Place> row;
    if (QTreeWidgetItem* current = tree_->currentItem()) {
        const QRect r = tree_->visualItemRect(current);
        if (r.isValid()) row = Place{r.x(), r.y(), r.width(), r.height()};
    }
    QWidget* rows = tree_->viewport();
    const Point at = KeyboardMenuPoint(row, rows->width(), rows->height());
    mainMenu_->popup(rows->mapToGlobal(QPoint(at.x, at.y)));
}

bool MainWindow::OnKey(QKeyEvent* e) {
    if (e->isAutoRepeat() || !OpensWindowMenu(KeyPressOf(*e))) return false;
    e->accept();
    OpenMenuFromKeyboard();
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    if (!OnKey(e)) QWidget::keyPressEvent(e);
}

// The tip of the row under the mouse: the whole row when a cell shows cut.
void MainWindow::ShowRowTip(const QHelpEvent* e) {
    QTreeWidgetItem* item = tree_->itemAt(e->pos());
    if (!item) {
        QToolTip::hideText();
        return;
    }
    std::vector<std::string> cells;
    bool cut = false;
    for (int c = 0; c < tree_->columnCount(); ++c) {
        cells.push_back(ToCp1252(item->text(c)));
        cut = cut || delegate_->IsCut(item, c);
    }
    const std::string tip = RowTip(view_.columns, cells, cut);
    if (tip.empty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(e->globalPos(), QString::fromUtf8(tip), tree_->viewport(), tree_->visualItemRect(item));
}

// The list's keys and tips, and the header's middle and right clicks: a
// middle or right click on a header section (pressed and released on the
// same one) switches charts as a left click does; the list shows no menu of
// its own for it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (tree_ && watched == tree_ && event->type() == QEvent::KeyPress) {
        return OnKey(static_cast<QKeyEvent*>(event));
    }
    if (tree_ && watched == tree_->viewport() && event->type() == QEvent::ToolTip) {
        ShowRowTip(static_cast<QHelpEvent*>(event));
        return true;
    }
    QHeaderView* header = tree_ ? tree_->header() : nullptr;
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!header || watched != header->viewport() || (!press && event->type() != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton || !WorksChartControls(MouseButtonOf(e->button())))
        return QWidget::eventFilter(watched, event);
    const int section = header->logicalIndexAt(e->position().toPoint());
    if (press) {
        pressedHeaderSection_ = section;
    } else {
        if (section >= 0 && section == pressedHeaderSection_) {
            const QString caption = tree_->headerItem()->text(section);
            ApplyChange(ClickColumnHeader(state_, view_, ToCp1252(caption), *list_));
        }
        pressedHeaderSection_ = -1;
    }
    return true;
}

void MainWindow::ShowFromTray() {
    showNormal();  // also brings back a window minimised from the taskbar
    raise();
    activateWindow();
    tree_->setFocus(Qt::ActiveWindowFocusReason);
    list_->Refresh();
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
    e->ignore();
    HideToTray();
}

void MainWindow::ExitProgram() {
    if (tray_) tray_->hide();
    ticking_ = false;
    timer_.stop();
    QApplication::exit(0);
}

void MainWindow::ShowAbout() {
    if (!about_) about_ = new AboutDialog();
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainWindow::ShowOptions() {
    if (!options_) {
        options_ = new OptionsDialog(state_, files_, [this] {
            NoteSaveSucceeded(tickFailures_);
            RefreshChart(state_, *list_);
            Wake();  // the play in progress may count again, or sooner
        });
        if (addOptionsPages_) addOptionsPages_(*options_);
    }
    options_->show();
    options_->raise();
    options_->activateWindow();
}

// Presses on the window's own surface (the frame pictures let them through)
// move the window; the release of the right button opens the main menu.
void MainWindow::mousePressEvent(QMouseEvent* e) {
    if (isMaximized()) return;
    if (e->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && e->buttons() != Qt::NoButton) move(e->globalPosition().toPoint() - dragOffset_);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->buttons() == Qt::NoButton) dragging_ = false;
    if (e->button() == Qt::RightButton) mainMenu_->popup(e->globalPosition().toPoint());
}

}  // namespace spintallies

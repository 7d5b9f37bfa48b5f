#include "ui/qt/main_window.h"

#include <QApplication>
#include <QBitmap>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

#include "app/app_state.h"
#include "app/player_tick.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/options_dialog.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/region_file.h"

namespace spintallies {

namespace {

QPixmap Skin(const char* name) { return QPixmap(QStringLiteral(":/skin/") + QString::fromLatin1(name)); }

// A movement picture, its magenta background left out.
QIcon Movement(const char* name) {
    QPixmap picture = Skin(name);
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return QIcon(picture);
}

constexpr QRect kButtonPlaces[kChartButtonCount] = {
    QRect(8, 321, 16, 5), QRect(32, 321, 16, 5), QRect(56, 321, 16, 5),
    QRect(408, 321, 16, 5), QRect(432, 321, 16, 5), QRect(456, 321, 16, 5)};
const char* const kButtonNames[kChartButtonCount] = {"imgTrackOn", "imgArtistOn", "imgAlbumOn",
                                                     "imgWeekOn", "imgMonthOn", "imgAlltimeOn"};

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
    setFixedSize(564, 437);
    BuildSkin();

    mainMenu_ = new QMenu(this);
    mainMenu_->setObjectName(QStringLiteral("mnuMain"));
    mainMenu_->addAction(QStringLiteral("Preferences"), this, [this] { ShowOptions(); });
    mainMenu_->addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
    mainMenu_->addAction(QStringLiteral("Exit"), this, [this] { ExitProgram(); });

    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("mnuPopup"));
    QAction* show = trayMenu_->addAction(QStringLiteral("Show"), this, [this] { ShowFromTray(); });
    trayMenu_->addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
    trayMenu_->addAction(QStringLiteral("Exit"), this, [this] { ExitProgram(); });
    trayMenu_->setDefaultAction(show);  // drawn bold

    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

MainWindow::~MainWindow() {
    if (about_) delete about_;
    if (options_) delete options_;
}

void MainWindow::BuildSkin() {
    // The frame pictures let presses through to the window surface.
    new SkinPicture(this, Skin("skin02_top.bmp"), QRect(0, 0, 485, 15), true);
    new SkinPicture(this, Skin("skin03_left.bmp"), QRect(0, 15, 10, 276), true);
    new SkinPicture(this, Skin("skin04_right.bmp"), QRect(474, 15, 11, 276), true);
    new SkinPicture(this, Skin("skin05_bottom.bmp"), QRect(0, 291, 485, 48), true);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("ListView1"));
    tree_->setGeometry(10, 14, 464, 277);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setSortingEnabled(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setTextElideMode(Qt::ElideNone);  // a narrow cell shows what fits, as on Windows
    tree_->setIconSize(QSize(16, 12));
    tree_->setFocusPolicy(Qt::NoFocus);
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
    palette.setBrush(QPalette::Base, QBrush(Skin("skin01_list.bmp")));
    palette.setBrush(QPalette::AlternateBase, QBrush(Skin("skin01_list.bmp")));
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
        tree_, std::array<QIcon, 5>{QIcon(), Movement("move1_up.bmp"), Movement("move2_down.bmp"),
                                    Movement("move3_same.bmp"), Movement("move4_new.bmp")});
    list_->ApplyColumns(view_.columns);
    // Header clicks switch charts; they never sort.
    connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int index) {
        const QString caption = tree_->headerItem()->text(index);
        ApplyChange(ClickColumnHeader(state_, view_, ToCp1252(caption), *list_));
    });

    auto hotMinim = new HotSpot(this, QRect(464, 0, 9, 9));
    hotMinim->setObjectName(QStringLiteral("imgMinim"));
    hotMinim->onClick = [this] { HideToTray(); };
    auto hotClose = new HotSpot(this, QRect(475, 0, 9, 7));
    hotClose->setObjectName(QStringLiteral("imgClose"));
    hotClose->onClick = [this] { ExitProgram(); };

    const char* kindNames[3] = {"imgTrack", "imgArtist", "imgAlbum"};
    const char* kindPictures[3] = {"skin06_track.bmp", "skin07_artist.bmp", "skin08_album.bmp"};
    const QRect kindPlaces[3] = {QRect(9, 303, 19, 5), QRect(31, 303, 21, 5), QRect(55, 303, 19, 5)};
    const char* periodNames[3] = {"imgWeek", "imgMonth", "imgAlltime"};
    const char* periodPictures[3] = {"skin09_week.bmp", "skin10_month.bmp", "skin11_alltime.bmp"};
    const QRect periodPlaces[3] = {QRect(395, 303, 23, 5), QRect(421, 303, 27, 5), QRect(451, 303, 25, 5)};
    for (size_t i = 0; i < 3; ++i) {
        kindIndicators_[i] = new SkinPicture(this, Skin(kindPictures[i]), kindPlaces[i], false);
        kindIndicators_[i]->setObjectName(QString::fromLatin1(kindNames[i]));
        periodIndicators_[i] = new SkinPicture(this, Skin(periodPictures[i]), periodPlaces[i], false);
        periodIndicators_[i]->setObjectName(QString::fromLatin1(periodNames[i]));
    }
    playerIndicator_ = new SkinPicture(this, Skin("skin14_player.bmp"), QRect(319, 303, 29, 5), false);
    playerIndicator_->setObjectName(QStringLiteral("imgWinampOn"));
    playerIndicator_->hide();

    const QPixmap on = Skin("skin12_button.bmp");
    const QPixmap off = Skin("skin13_pressed.bmp");
    for (int i = 0; i < kChartButtonCount; ++i) {
        const auto button = static_cast<ChartButton>(i);
        auto* b = new PictureButton(this, on, off, kButtonPlaces[i]);
        b->setObjectName(QString::fromLatin1(kButtonNames[i]));
        b->onPress = [this, button] { ApplyChange(PressChartButton(state_, view_, button, *list_)); };
        b->onRelease = [this, button] { ApplyChange(ReleaseChartButton(state_, view_, button, *list_)); };
        buttons_[static_cast<size_t>(i)] = b;
    }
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
    const ChartKind kinds[3] = {ChartKind::Tracks, ChartKind::Artists, ChartKind::Albums};
    const ChartPeriod periods[3] = {ChartPeriod::Week, ChartPeriod::Month, ChartPeriod::AllTime};
    for (size_t i = 0; i < 3; ++i) {
        kindIndicators_[i]->setVisible(view_.kindIndicator == kinds[i]);
        periodIndicators_[i]->setVisible(view_.periodIndicator == periods[i]);
    }
}

void MainWindow::BuildFirstChart() { spintallies::BuildFirstChart(state_, *list_); }

bool MainWindow::ApplyOutline(const std::string& regionBytes) {
    const std::optional<QRegion> region = RegionFromRgnData(regionBytes);
    if (!region) {
        clearMask();
        return false;
    }
    setMask(*region);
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

void MainWindow::StartTicking() { timer_.start(); }

void MainWindow::Tick() {
    TickResult result;
    try {
        result = PlayerTick(state_, player_, clock_, files_, *list_);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (result.Skipped) return;
    playerIndicator_->setVisible(result.PlayerPresent);
    if (result.Error) ShowError(QString::fromUtf8(result.Error->what()));
}

void MainWindow::ShowError(const QString& text) {
    // Not modal: the ticks go on while the message is up.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("SpinTallies"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void MainWindow::ShowFromTray() {
    show();
    raise();
    activateWindow();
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

void MainWindow::ExitProgram() {
    if (tray_) tray_->hide();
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
        options_ = new OptionsDialog(state_, files_, [this] { RefreshChart(state_, *list_); });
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

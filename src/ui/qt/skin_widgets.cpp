#include "ui/qt/skin_widgets.h"

#include <QBitmap>
#include <QHeaderView>
#include <algorithm>
#include <optional>

#include "ui/model/skin_palette.h"

namespace spintallies {

namespace {

QColor ColourOf(SkinColour c) { return QColor(c.r, c.g, c.b); }

// A colour as a style sheet takes it ("#2e3850").
QString StyleColour(SkinColour c) { return ColourOf(c).name(QColor::HexRgb); }

QPixmap Skin(const char* name) { return QPixmap(QStringLiteral(":/skin/") + QString::fromLatin1(name)); }

QPixmap SkinBitmap(int picture) { return Skin(SkinPictureFile(picture)); }

QRect ToRect(const Place& p) { return QRect(p.x, p.y, p.width, p.height); }

// A movement picture, its magenta background left out.
QIcon Movement(const char* name) {
    QPixmap picture = Skin(name);
    picture.setMask(picture.createMaskFromColor(ColourOf(kMovementMaskKey), Qt::MaskInColor));
    return QIcon(picture);
}

// The chart list: the background picture behind the rows, light text on it, a
// flat header in the skin's colours, header clicks that switch charts (never sort).
QTreeWidget* MakeChartTree(QWidget* window, ChartCellDelegate*& delegate) {
    auto* tree = new QTreeWidget(window);
    tree->setObjectName(QStringLiteral("ListView1"));
    tree->setGeometry(ToRect(kChartListPlace));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setSortingEnabled(false);
    tree->setAllColumnsShowFocus(true);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A name too long for its column is cut between letters with "…"; the
    // row's tip then shows it whole.
    delegate = new ChartCellDelegate(tree);
    tree->setItemDelegate(delegate);
    tree->setIconSize(QSize(kMovementCellWidth, kMovementCellHeight));
    // The list takes the focus, so the keys move through its rows.
    tree->setFocusPolicy(Qt::StrongFocus);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);  // 6.75 pt at 96 dots per inch
    font.setBold(true);
    tree->setFont(font);
    tree->header()->setFont(font);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSectionsMovable(false);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree->header()->setHighlightSections(false);
    tree->header()->setSortIndicatorShown(false);
    QPalette palette = tree->palette();
    palette.setBrush(QPalette::Base, QBrush(SkinBitmap(kSkinListBackground)));
    palette.setBrush(QPalette::AlternateBase, QBrush(SkinBitmap(kSkinListBackground)));
    palette.setColor(QPalette::Text, ColourOf(kListText));
    palette.setColor(QPalette::Highlight, ColourOf(kListSelected));
    palette.setColor(QPalette::HighlightedText, ColourOf(kListSelectedText));
    tree->setPalette(palette);
    tree->viewport()->setPalette(palette);
    // Rows sit close together and the position keeps its few pixels beside the
    // picture. A style sheet paints the items itself, so the selected row is
    // given the selection colour here too (the palette's is not used then),
    // focused or not. The scroll bars are drawn in the skin's colours: a dark
    // groove and a handle of the frame's light bevel, no arrows.
    tree->setStyleSheet(
        QStringLiteral("QTreeView::item { padding: 0px 1px; border: none; }"
                       "QTreeView::item:selected, QTreeView::item:selected:!active {"
                       " background: %1; color: %2; }"
                       "QScrollBar { background: %3; border: none; }"
                       "QScrollBar:vertical { width: 11px; margin: 0px; }"
                       "QScrollBar:horizontal { height: 11px; margin: 0px; }"
                       "QScrollBar::handle { background: %4; border: 1px solid %5; border-radius: 3px; }"
                       "QScrollBar::handle:vertical { min-height: 24px; }"
                       "QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %6; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(StyleColour(kListSelected), StyleColour(kListSelectedText), StyleColour(kSkinWell),
                 StyleColour(kSkinBevelLight), StyleColour(kSkinBevelDark), StyleColour(kSkinListEdge)));
    // The header runs from the frame's top colour down, as on Windows, with a
    // dark line under it and a light line at each column's edge.
    const QString headerFace = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                                   .arg(StyleColour(kHeaderTop), StyleColour(kHeaderBottom));
    tree->header()->setStyleSheet(
        QStringLiteral("QHeaderView { background: %1; }"
                       "QHeaderView::section { background: %1; color: %2; border: none;"
                       " border-right: 1px solid %3; border-bottom: 1px solid %4; padding: 1px 3px 1px 4px; }")
            .arg(headerFace, StyleColour(kHeaderText), StyleColour(kHeaderLight), StyleColour(kHeaderLine)));
    return tree;
}

}  // namespace

SkinWidgets BuildSkinWidgets(QWidget* window) {
    SkinWidgets skin;
    // The frame pictures let presses through to the window surface.
    for (const SkinPiece& p : kSkinPieces) {
        if (p.frame) new SkinPicture(window, SkinBitmap(p.picture), ToRect(p.place), true);
    }
    // This program counts any player's plays: its light reads "PLAYER".
    const QRect light = ToRect(PieceOf(SkinPart::PlayerIndicator).place);
    skin.playerLabel = new SkinPicture(window, Skin(kAnyPlayerUnlitFile), light, true);
    skin.playerLabel->setObjectName(QStringLiteral("imgPlayerLabel"));
    skin.tree = MakeChartTree(window, skin.delegate);
    skin.caption = new QLabel(window);
    skin.caption->setObjectName(QStringLiteral("lblPeriod"));
    skin.caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(9);
    captionFont.setBold(true);
    skin.caption->setFont(captionFont);
    skin.caption->setAlignment(Qt::AlignCenter);
    skin.caption->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 0px; }")
                                    .arg(StyleColour(kSkinWell), StyleColour(kSkinLit)));
    skin.caption->hide();

    skin.minimise = new HotSpot(window, ToRect(kMinimiseSpot));
    skin.minimise->setObjectName(QStringLiteral("imgMinim"));
    skin.close = new HotSpot(window, ToRect(kCloseSpot));
    skin.close->setObjectName(QStringLiteral("imgClose"));

    // The indicators and buttons take presses themselves.
    const QPixmap pressed = SkinBitmap(kSkinButtonPressed);
    for (const SkinPiece& p : kSkinPieces) {
        if (p.frame) continue;
        if (const std::optional<ChartButton> button = ButtonOfPart(p.part)) {
            auto* b = new PictureButton(window, SkinBitmap(p.picture), pressed, ToRect(p.place));
            b->setObjectName(QString::fromLatin1(p.name));
            skin.buttons[static_cast<size_t>(*button)] = b;
            continue;
        }
        const QPixmap lit = p.part == SkinPart::PlayerIndicator ? Skin(kAnyPlayerLitFile) : SkinBitmap(p.picture);
        auto* picture = new SkinPicture(window, lit, ToRect(p.place), false);
        picture->setObjectName(QString::fromLatin1(p.name));
        skin.indicators[static_cast<size_t>(p.part)] = picture;
    }
    skin.Indicator(SkinPart::PlayerIndicator)->hide();
    return skin;
}

void ShowCaption(QLabel* caption, const QString& text) {
    caption->setText(text);
    const Place& band = kPeriodCaptionPlace;
    const int width = std::min(band.width, caption->fontMetrics().horizontalAdvance(text) + 2 * kCaptionMargin);
    caption->setGeometry(band.Right() - width, band.y, width, band.height);
    caption->setVisible(!text.isEmpty());
}

std::array<QIcon, 5> MovementIcons() {
    return {QIcon(), Movement(MovementPictureFile(1)), Movement(MovementPictureFile(2)),
            Movement(MovementPictureFile(3)), Movement(MovementPictureFile(4))};
}

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/skin/SpinTallies.ico")); }

}  // namespace spintallies

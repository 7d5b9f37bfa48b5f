// The skinned window's widgets, built from the skin's geometry and palette
// (ui/model/skin_geometry.h, skin_palette.h): the frame pictures, the chart
// list with its flat header, the indicators, the picture buttons and the two
// hot spots. What they do is wired up by the main window.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>
#include <array>

#include "ui/model/chart_view.h"
#include "ui/model/skin_layout.h"
#include "ui/qt/chart_cell_delegate.h"
#include "ui/qt/picture_widgets.h"

namespace spintallies {

struct SkinWidgets {
    QTreeWidget* tree = nullptr;             // the chart list ("ListView1")
    ChartCellDelegate* delegate = nullptr;   // cuts long names and tells which are cut
    std::array<PictureButton*, kChartButtonCount> buttons{};  // by ChartButton
    std::array<SkinPicture*, kSkinPartCount> indicators{};    // by SkinPart; the frame and buttons stay empty
    HotSpot* minimise = nullptr;
    HotSpot* close = nullptr;
    // The player light's "PLAYER" unlit, over the frame's "WINAMP"
    // ("imgPlayerLabel"); the lit light shows above it.
    SkinPicture* playerLabel = nullptr;
    // The caption of the period on show in the top strip ("lblPeriod"); it
    // lets presses through to the window surface.
    QLabel* caption = nullptr;

    SkinPicture* Indicator(SkinPart part) const { return indicators[static_cast<size_t>(part)]; }
};

// Builds every widget of the skin on `window`, in drawing order. The
// indicators show as at start-up (the player's hidden).
SkinWidgets BuildSkinWidgets(QWidget* window);

// Shows the caption at the right end of its band (kPeriodCaptionPlace).
void ShowCaption(QLabel* caption, const QString& text);

// The list's icons by the chart's image number: none, then up, down, same
// place and new, their magenta background left out.
std::array<QIcon, 5> MovementIcons();

// The window's icon (and the tray's).
QIcon ProgramIcon();

}  // namespace spintallies

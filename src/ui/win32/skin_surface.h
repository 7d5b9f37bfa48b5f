// The skinned surface of the main window: it keeps no controls for its
// pictures but draws them from the skin layout, tells what a press hits, and
// moves the window when its bare surface is dragged.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "gdi_owners.h"
#include "ui/model/chart_view.h"
#include "ui/model/skin_layout.h"
#include "ui/model/skin_palette.h"

namespace spintallies::win32 {

struct App;

// A colour of the skin as GDI takes it.
constexpr COLORREF ColourRef(SkinColour c) { return RGB(c.r, c.g, c.b); }

struct SkinSurface {
    std::array<BitmapOwner, kSkinPictureCount + 1> pictures;  // 1..14, as numbered in the skin
    std::array<bool, kSkinPartCount> visible{};               // by SkinPart
    std::array<bool, kChartButtonCount> pressedLook{};        // a button shows its pressed picture
    // mouse capture of a picture button or a hot spot
    int capturedButton = -1;  // ChartButton while a button is held
    int capturedHotSpot = 0;  // 1 minimise, 2 close while held
    // The caption of the period on show, drawn at the right end of its band
    // in the top strip (kPeriodCaptionPlace); empty: none.
    std::wstring caption;
    FontOwner captionFont;  // Arial bold 6.75 pt, as the list's
};

// The start-up visibility of the layout.
void ResetSkinSurface(SkinSurface& skin);
// Shows `caption` in the top strip.
void SetSkinCaption(SkinSurface& skin, HWND window, const std::wstring& caption);

// The skin's pictures from the program's resources, and its caption's font.
void LoadSkinPictures(SkinSurface& skin, HINSTANCE instance);
HBITMAP LoadSkinBitmap(HINSTANCE instance, int resource);

void PaintSkin(const SkinSurface& skin, HWND window);

void SetPieceVisible(SkinSurface& skin, HWND window, SkinPart part, bool visible);
// Pressed looks and lit indicators as the view has them.
void ShowViewOnSkin(SkinSurface& skin, HWND window, const ChartView& view);

// Presses and releases of any mouse button on the surface.
void OnSkinMouseDown(App& app, POINT pt);
void OnSkinMouseUp(App& app, POINT pt, bool rightButton);
// The mouse was taken away from the window.
void OnSkinCaptureLost(App& app);

}  // namespace spintallies::win32

/*
 * Draws the main window's skin and turns mouse presses on it into chart button events, hiding to
 * the tray, closing or moving the window. SkinSurface holds what is shown and which press is held;
 * the setters change it and invalidate only the places that differ, and PaintSkin later draws from
 * it. A press is classified by HitTest and captured, and then ends either in OnSkinMouseUp or, if
 * the mouse is taken away, in OnSkinCaptureLost. Button events run through RunViewEvent, which
 * applies the resulting view or shows the error.
 */
#include "skin_surface.h"

#include <algorithm>
#include <exception>

#include "app.h"
#include "resource.h"

namespace spintallies::win32 {
namespace {

// Right and bottom are exclusive, as GDI expects: x 10 and width 30 give right 40.
RECT RectOf(const Place& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

// Swallowed is a press on a shown piece that must neither act nor drag the window.
enum class Hit { Surface, Button, Minim, Close, Swallowed };

// Sets button only when it returns Hit::Button. The order matters: buttons come before the two
// spots, and a button already showing its pressed look is passed over, so it can end as Swallowed
// further down.
Hit HitTest(const SkinSurface& skin, POINT pt, int& button) {
    for (int b = 0; b < kChartButtonCount; ++b) {
        if (!skin.pressedLook[b] && PieceOf(ButtonPart(static_cast<ChartButton>(b))).place.Contains(pt.x, pt.y)) {
            button = b;
            return Hit::Button;
        }
    }
    if (kMinimiseSpot.Contains(pt.x, pt.y)) return Hit::Minim;
    if (kCloseSpot.Contains(pt.x, pt.y)) return Hit::Close;
    // Shown indicators and pressed looks take presses without acting on them.
    for (const SkinPiece& p : kSkinPieces) {
        // Frame pieces are left out, so a press on them counts as bare surface and drags the
        // window.
        if (!p.frame && skin.visible[static_cast<size_t>(p.part)] && p.place.Contains(pt.x, pt.y)) {
            return Hit::Swallowed;
        }
    }
    return Hit::Surface;
}

// The caption at the right end of its band, in a well of its own.
void PaintCaption(const SkinSurface& skin, HDC dc) {
    if (skin.caption.empty()) return;
    Selected font(dc, skin.captionFont.get());
    SIZE size{};
    GetTextExtentPoint32W(dc, skin.caption.c_str(), static_cast<int>(skin.caption.size()), &size);
    const Place& band = kPeriodCaptionPlace;
    // The well is as wide as the text and its margins, but no wider than the band. With a band of
    // 100 and margins of 4, a text of 60 gets 68; one of 120 gets 100 and ends in an ellipsis.
    const int width = std::min<int>(band.width, size.cx + 2 * kCaptionMargin);
    RECT well{band.Right() - width, band.y, band.Right(), band.Bottom()};
    BrushOwner back(CreateSolidBrush(ColourRef(kSkinWell)));
    FillRect(dc, &well, back.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourRef(kSkinLit));
    DrawTextW(dc, skin.caption.c_str(), static_cast<int>(skin.caption.size()), &well,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void DragWindow(HWND window) {
    if (IsZoomed(window)) return;
    // The capture has to be let go first, because the system's move loop takes the mouse for
    // itself.
    ReleaseCapture();
    // The system's move follows the left button; a press of another button
    // does not start it, so that button's release still reaches the window.
    if (GetKeyState(VK_LBUTTON) < 0) SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    // The move loop has ended by the time the send returns, so this repaints the window where it
    // was dropped.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

template <class Event>
void RunViewEvent(App& app, Event event) {
    // Applying the view is inside the try as well, so a standard exception from either step is
    // shown to the user and does not leave the window procedure.
    try {
        ApplyChartView(app, event());
    } catch (const std::exception& e) {
        ShowFailure(app.main, e.what());
    }
}

void ReleaseButton(App& app, int button) {
    RunViewEvent(app, [&] {
        return ReleaseChartButton(app.state, app.view, static_cast<ChartButton>(button), app.list.chart);
    });
}

}  // namespace

void ResetSkinSurface(SkinSurface& skin) {
    for (const SkinPiece& p : kSkinPieces) skin.visible[static_cast<size_t>(p.part)] = p.shownAtStart;
    skin.pressedLook = {};
}

HBITMAP LoadSkinBitmap(HINSTANCE instance, int resource) {
    // Zero sizes load the picture at its own size, and LR_CREATEDIBSECTION keeps its colours
    // instead of converting them to the display's. The caller owns the bitmap.
    return static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0,
                                           LR_CREATEDIBSECTION));
}

void LoadSkinPictures(SkinSurface& skin, HINSTANCE instance) {
    // Pictures count from 1, so picture 1 is resource 101 and picture 14 is 114. Slot 0 stays
    // empty.
    for (int i = 1; i <= kSkinPictureCount; ++i) skin.pictures[i].Reset(LoadSkinBitmap(instance, IDB_SKIN_FIRST + i - 1));
    ScreenDc screen;
    // 6.75 points as 675 hundredths, hence 72 * 100 below the line. At 96 dpi this is 675 * 96 /
    // 7200 = 9; the minus sign asks for character height, not cell height.
    const int height = -MulDiv(675, GetDeviceCaps(screen.get(), LOGPIXELSY), 7200);
    skin.captionFont.Reset(CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
}

void SetSkinCaption(SkinSurface& skin, HWND window, const std::wstring& caption) {
    if (skin.caption == caption) return;
    skin.caption = caption;
    const RECT band = RectOf(kPeriodCaptionPlace);
    InvalidateRect(window, &band, FALSE);
}

void PaintSkin(const SkinSurface& skin, HWND window) {
    PaintDc paint(window);
    RECT client;
    GetClientRect(window, &client);
    MemoryDc mem(paint.get());
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and a canvas
    // compatible with that would lose the colours.
    BitmapOwner canvas(CreateCompatibleBitmap(paint.get(), client.right, client.bottom));
    {
        // The block ends this selection before the canvas is destroyed, since GDI does not delete
        // a bitmap still selected into a DC.
        Selected onCanvas(mem.get(), canvas.get());
        FillRect(mem.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
        MemoryDc src(paint.get());
        // Pieces are drawn in table order, so a later one covers an earlier one where they
        // overlap.
        for (const SkinPiece& p : kSkinPieces) {
            if (!skin.visible[static_cast<size_t>(p.part)]) continue;
            const std::optional<ChartButton> button = ButtonOfPart(p.part);
            const bool pressed = button && skin.pressedLook[static_cast<size_t>(*button)];
            const int picture = pressed ? kSkinButtonPressed : p.picture;
            // A picture that did not load is skipped, and what lies beneath stays visible.
            if (!skin.pictures[picture]) continue;
            Selected shown(src.get(), skin.pictures[picture].get());
            BitBlt(mem.get(), p.place.x, p.place.y, p.place.width, p.place.height, src.get(), 0, 0, SRCCOPY);
        }
        PaintCaption(skin, mem.get());
        // Everything is composed off screen, but only the part that needs repainting is copied, in
        // one step, which avoids flicker.
        const RECT& dirty = paint.Dirty();
        BitBlt(paint.get(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, mem.get(),
               dirty.left, dirty.top, SRCCOPY);
    }
}

void SetPieceVisible(SkinSurface& skin, HWND window, SkinPart part, bool visible) {
    bool& shown = skin.visible[static_cast<size_t>(part)];
    if (shown == visible) return;
    shown = visible;
    const RECT r = RectOf(PieceOf(part).place);
    InvalidateRect(window, &r, FALSE);
}

void ShowViewOnSkin(SkinSurface& skin, HWND window, const ChartView& view) {
    for (int b = 0; b < kChartButtonCount; ++b) {
        if (skin.pressedLook[b] == view.pressed[b]) continue;
        skin.pressedLook[b] = view.pressed[b];
        const RECT r = RectOf(PieceOf(ButtonPart(static_cast<ChartButton>(b))).place);
        InvalidateRect(window, &r, FALSE);
    }
    const LitIndicators lit = IndicatorsOf(view);
    for (size_t i = 0; i < 3; ++i) {
        SetPieceVisible(skin, window, kKindIndicators[i], lit.kind[i]);
        SetPieceVisible(skin, window, kPeriodIndicators[i], lit.period[i]);
    }
}

void OnSkinMouseDown(App& app, POINT pt) {
    SkinSurface& skin = app.skin;
    // A second mouse button pressed meanwhile is ignored, so each held press has one release to
    // wait for.
    if (skin.capturedButton >= 0 || skin.capturedHotSpot) return;  // a press is already held
    int button = -1;
    switch (HitTest(skin, pt, button)) {
    case Hit::Button:
        SetCapture(app.main);
        // Recorded before the event runs: if the event opens a message that takes the mouse away,
        // OnSkinCaptureLost must find the button in order to release it.
        skin.capturedButton = button;
        RunViewEvent(app, [&] {
            return PressChartButton(app.state, app.view, static_cast<ChartButton>(button), app.list.chart);
        });
        break;
    case Hit::Minim:
        SetCapture(app.main);
        skin.capturedHotSpot = 1;
        break;
    case Hit::Close:
        SetCapture(app.main);
        skin.capturedHotSpot = 2;
        break;
    case Hit::Swallowed:
        break;
    case Hit::Surface:
        DragWindow(app.main);
        break;
    }
}

void OnSkinMouseUp(App& app, POINT pt, bool rightButton) {
    SkinSurface& skin = app.skin;
    if (skin.capturedButton >= 0) {
        const int button = skin.capturedButton;
        // Cleared before ReleaseCapture, which reports the lost capture at once; OnSkinCaptureLost
        // would otherwise release the button a second time. The release counts wherever the mouse
        // is.
        skin.capturedButton = -1;
        ReleaseCapture();
        ReleaseButton(app, button);
        return;
    }
    if (skin.capturedHotSpot) {
        const int spot = skin.capturedHotSpot;
        skin.capturedHotSpot = 0;
        ReleaseCapture();
        // Unlike a button, a spot acts only if the mouse is still over it, so moving off before
        // letting go cancels the press.
        if (spot == 1 && kMinimiseSpot.Contains(pt.x, pt.y)) HideToTray(app);
        if (spot == 2 && kCloseSpot.Contains(pt.x, pt.y)) CloseMarkClicked(app);
        return;
    }
    int button = -1;
    if (rightButton && HitTest(skin, pt, button) == Hit::Surface) OpenWindowMenu(app);
}

void OnSkinCaptureLost(App& app) {
    SkinSurface& skin = app.skin;
    if (skin.capturedButton >= 0) {
        // The press was taken away (another window grabbed the mouse): end it as a release.
        const int button = skin.capturedButton;
        skin.capturedButton = -1;
        ReleaseButton(app, button);
    }
    // A held spot is dropped without acting, since no release took place over it.
    skin.capturedHotSpot = 0;
}

}  // namespace spintallies::win32

#include "chart_list_view.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart_columns.h"
#include "chart_header.h"
#include "chart_row_tip.h"
#include "chart_rows.h"
#include "key_press.h"
#include "resource.h"
#include "skin_surface.h"
#include "ui/model/keys.h"
#include "ui/model/skin_layout.h"
#include "ui/model/skin_palette.h"

namespace spintallies::win32 {
namespace {

constexpr UINT_PTR kListSubclass = 2;
constexpr int kListId = 100;

// The list's own messages: the row tip follows the mouse, and Shift+F10 or
// the menu key asks the window for a menu.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    ChartListView& view = *reinterpret_cast<ChartListView*>(ref);
    if (FollowRowTip(view, msg, wParam, lParam)) return 0;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OpensWindowMenu(KeyPressOf(wParam))) {
            if (!IsRepeat(lParam)) PostMessageA(GetParent(hwnd), view.keyboardMenuMessage, 0, 0);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_APPS) return 0;  // the menu is open already
        break;
    case WM_SYSKEYUP:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return 0;
        break;
    case WM_NCDESTROY:
        StopRowTip(view);
        RemoveWindowSubclass(hwnd, ListProc, kListSubclass);
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// `letter` drawn in `font`, white on black, as pixels.
std::vector<uint32_t> DrawnLetter(HDC screen, HFONT font, wchar_t letter) {
    constexpr int kSide = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapOwner canvas(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas || !bits) return {};
    MemoryDc dc(screen);
    {
        Selected onCanvas(dc.get(), canvas.get());
        Selected withFont(dc.get(), font);
        RECT all{0, 0, kSide, kSide};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), RGB(255, 255, 255));
        TextOutW(dc.get(), 4, 8, &letter, 1);
        GdiFlush();
    }
    const auto* first = static_cast<const uint32_t*>(bits);
    return std::vector<uint32_t>(first, first + kSide * kSide);
}

// Whether `font` draws the accents of capitals: "Í" differs from "I", and so on.
bool DrawsCapitalAccents(HDC screen, HFONT font) {
    constexpr std::array<std::array<wchar_t, 2>, 3> kPairs{{{L'\u00cd', L'I'}, {L'\u00c9', L'E'}, {L'\u00d1', L'N'}}};
    for (const auto& [accented, plain] : kPairs) {
        if (DrawnLetter(screen, font, accented) == DrawnLetter(screen, font, plain)) return false;
    }
    return true;
}

// Arial bold 6.75 pt, the rows' and the header's font. Where the system draws
// it without the accents of capitals, a pixel larger, and again: Wine's
// stand-in for Arial at 9 pixels, unsmoothed, loses them ("Ísland" shows as
// "Island").
HFONT MakeListFont() {
    constexpr int kMoreAtMost = 2;
    ScreenDc screen;
    const int height = -MulDiv(675, GetDeviceCaps(screen.get(), LOGPIXELSY), 7200);
    for (int more = 0;; ++more) {
        HFONT font = CreateFontA(height - more, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                 "Arial");
        if (more == kMoreAtMost || !font || DrawsCapitalAccents(screen.get(), font)) return font;
        DeleteObject(font);
    }
}

}  // namespace

bool CreateChartListView(ChartListView& view, HWND parent, HINSTANCE instance, UINT columnClickMessage,
                         UINT keyboardMenuMessage, const std::vector<ChartColumn>& columns) {
    const Place& p = kChartListPlace;
    view.list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT |
                                LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, p.x, p.y, p.width, p.height,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    if (!view.list) return false;
    view.chart.list = view.list;
    view.keyboardMenuMessage = keyboardMenuMessage;

    view.font.Reset(MakeListFont());
    SendMessageA(view.list, WM_SETFONT, reinterpret_cast<WPARAM>(view.font.get()), FALSE);
    // The rows measured again now that the list has its font: the list asks
    // its parent (WM_MEASUREITEM, chart_rows.h) when it hears of a new size.
    WINDOWPOS place{view.list, nullptr, p.x, p.y, p.width, p.height,
                    SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER};
    SendMessageA(view.list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
    // Dark scroll bars where the system has them (Windows 10 and later); a
    // system without that theme keeps its own.
    SetWindowTheme(view.list, L"DarkMode_Explorer", nullptr);
    SendMessageA(view.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageA(view.list, LVM_SETBKCOLOR, 0, ColourRef(kListBack));
    SendMessageA(view.list, LVM_SETTEXTCOLOR, 0, ColourRef(kListText));
    SendMessageA(view.list, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
    view.movementPictures.Reset(MakeMovementPictures(instance));
    SendMessageA(view.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(view.movementPictures.get()));
    SyncColumns(view, columns);
    view.chart.rowsChanged = [&view] { FitListColumns(view); };

    // The header made flat, and watched for its clicks.
    FlattenColumnHeaders(view.list);
    view.header = ListHeader(view.list);
    WatchChartHeader(view, columnClickMessage);

    CreateRowTip(view, parent, instance);
    SetWindowSubclass(view.list, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(&view));
    return true;
}

int RowAt(HWND list, POINT pt) {
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int row = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return row >= 0 && (hit.flags & LVHT_ONITEM) ? row : -1;
}

POINT KeyboardMenuPlace(const ChartListView& view) {
    RECT client{};
    GetClientRect(view.list, &client);
    int top = 0;  // the rows begin below the header
    if (view.header && IsWindowVisible(view.header)) {
        RECT header{};
        GetWindowRect(view.header, &header);
        top = header.bottom - header.top;
    }
    std::optional<Place> row;
    const int current = static_cast<int>(SendMessageW(view.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (current >= 0) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        if (SendMessageW(view.list, LVM_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&r))) {
            row = Place{r.left, r.top - top, r.right - r.left, r.bottom - r.top};
        }
    }
    const Point at = KeyboardMenuPoint(row, client.right, client.bottom - top);
    POINT pt{at.x, at.y + top};
    ClientToScreen(view.list, &pt);
    return pt;
}

void SetListBackground(ChartListView& view, HINSTANCE instance) {
    // The list takes the picture over when it accepts it.
    LVBKIMAGEA bk{};
    bk.ulFlags = LVBKIF_SOURCE_HBITMAP | LVBKIF_STYLE_NORMAL;
    BitmapOwner picture(LoadSkinBitmap(instance, IDB_SKIN_FIRST + kSkinListBackground - 1));
    bk.hbm = picture.get();
    if (SendMessageA(view.list, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&bk))) picture.Give();
}

}  // namespace spintallies::win32

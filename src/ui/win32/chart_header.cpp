/*
 * Takes over the painting and the clicks of the chart list's header by subclassing it. A press
 * notes its column in the view, and a release over the same column posts the caller's message,
 * with the column in wParam, to the list's parent. Painting reads the captions back from the
 * header control and draws them with the view's font. The view must therefore outlive the header,
 * while the small watch record lives on the heap until the header window is destroyed.
 */
#include "chart_header.h"

#include <commctrl.h>

#include "gdi_owners.h"
#include "skin_surface.h"
#include "ui/model/chart_view.h"
#include "ui/model/skin_palette.h"

namespace spintallies::win32 {
namespace {

constexpr UINT_PTR kHeaderSubclass = 1;

// What the header's watch needs: the list and where to report clicks.
struct HeaderWatch {
    ChartListView* view;
    UINT columnClickMessage;
};

// Gradient vertices take 16 bits a channel, so an 8-bit value moves to the high byte: 128 becomes
// 32768.
TRIVERTEX Vertex(LONG x, LONG y, SkinColour c) {
    return {x, y, COLOR16(c.r << 8), COLOR16(c.g << 8), COLOR16(c.b << 8), 0};
}

// LineTo leaves out the end point: a line from 0 to client.right ends on the last visible pixel.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The flat column header, drawn in the skin's colours.
void PaintHeader(const ChartListView& view, HWND header) {
    PaintDc paint(header);
    RECT client;
    GetClientRect(header, &client);
    // Everything is drawn in memory and copied to the window in one step at the end, so no
    // half-drawn header shows.
    MemoryDc mem(paint.get());
    BitmapOwner canvas(CreateCompatibleBitmap(paint.get(), client.right, client.bottom > 0 ? client.bottom : 1));
    PenOwner dark(CreatePen(PS_SOLID, 1, ColourRef(kHeaderLine)));
    PenOwner light(CreatePen(PS_SOLID, 1, ColourRef(kHeaderLight)));
    Selected onCanvas(mem.get(), canvas.get());
    TRIVERTEX v[2] = {Vertex(0, 0, kHeaderTop), Vertex(client.right, client.bottom, kHeaderBottom)};
    // The two numbers are indexes into v: the top left and bottom right corners of the fill.
    GRADIENT_RECT gr{0, 1};
    GradientFill(mem.get(), v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    Selected font(mem.get(), view.font.get());
    SetBkMode(mem.get(), TRANSPARENT);
    Selected pen(mem.get(), dark.get());
    Line(mem.get(), 0, client.bottom - 1, client.right, client.bottom - 1);
    const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT r;
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        char text[128] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        // A longer caption is cut to 127 characters and the closing null.
        item.cchTextMax = sizeof(text);
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT tr = r;
        // The right margin keeps text off the divider: for a column ending at 100, text stops
        // before 97, with the dark line at 98 and the light one at 99.
        tr.left += 5;
        tr.right -= 3;
        SetTextColor(mem.get(), ColourRef(kHeaderText));
        DrawTextA(mem.get(), text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(mem.get(), dark.get());
        Line(mem.get(), r.right - 2, r.top + 2, r.right - 2, r.bottom - 2);
        SelectObject(mem.get(), light.get());
        Line(mem.get(), r.right - 1, r.top + 2, r.right - 1, r.bottom - 2);
    }
    BitBlt(paint.get(), 0, 0, client.right, client.bottom, mem.get(), 0, 0, SRCCOPY);
}

// The column under a press or release, -1 on a divider or past the columns.
int HeaderItemAt(HWND header, LPARAM lParam) {
    HDHITTESTINFO hit{};
    // Read as signed, since a point left of or above the header has negative coordinates.
    hit.pt.x = static_cast<short>(LOWORD(lParam));
    hit.pt.y = static_cast<short>(HIWORD(lParam));
    int item = static_cast<int>(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return (hit.flags & HHT_ONHEADER) ? item : -1;
}

MouseButton MouseButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return MouseButton::Left;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return MouseButton::Middle;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    auto& watch = *reinterpret_cast<HeaderWatch*>(ref);
    ChartListView& view = *watch.view;
    switch (msg) {
    case WM_PAINT:
        PaintHeader(view, hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased; painting covers the whole client area, and erasing
        // first would flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (WorksChartControls(MouseButtonOf(msg))) view.pressedHeaderItem = HeaderItemAt(hwnd, lParam);
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
        const int item = WorksChartControls(MouseButtonOf(msg)) ? HeaderItemAt(hwnd, lParam) : -1;
        // A press on column 2 released over column 3 does nothing. The test for 0 or more matters
        // too: a press and a release both on a divider give -1 and would otherwise match.
        if (view.pressedHeaderItem >= 0 && item == view.pressedHeaderItem) {
            // Posted rather than sent, so the parent acts on it after the header has finished with
            // this release.
            PostMessageA(GetParent(view.list), watch.columnClickMessage, static_cast<WPARAM>(item), 0);
        }
        // Cleared at any release, so an old press cannot pair with a later one.
        view.pressedHeaderItem = -1;
        if (msg == WM_RBUTTONUP) return 0;  // no context menu of the list's own
        break;
    }
    case WM_NCDESTROY:
        // The window's last message: the subclass goes before its record is freed, and the code
        // after the switch no longer touches the record.
        RemoveWindowSubclass(hwnd, HeaderProc, kHeaderSubclass);
        delete &watch;
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void WatchChartHeader(ChartListView& view, UINT columnClickMessage) {
    if (!view.header) return;
    // Call this once per header: with the same procedure and id, a second call would replace the
    // pointer, and the first record would never be freed.
    SetWindowSubclass(view.header, HeaderProc, kHeaderSubclass,
                      reinterpret_cast<DWORD_PTR>(new HeaderWatch{&view, columnClickMessage}));
    // The font must exist by now; the control lays itself out with it, and painting selects the
    // same one.
    SendMessageA(view.header, WM_SETFONT, reinterpret_cast<WPARAM>(view.font.get()), FALSE);
}

}  // namespace spintallies::win32

#include "chart_list_view.h"

#include <commctrl.h>

#include "resource.h"
#include "skin_surface.h"
#include "ui/model/chart_view.h"
#include "ui/model/skin_layout.h"

namespace spintallies::win32 {
namespace {

constexpr UINT_PTR kHeaderSubclass = 1;
constexpr int kListId = 100;

// Colours of the chart list, matching the skin.
constexpr COLORREF kListText = RGB(0xd6, 0xde, 0xeb);
constexpr COLORREF kListBack = RGB(0x10, 0x15, 0x20);
constexpr COLORREF kHeaderTop = RGB(0x2e, 0x38, 0x50);
constexpr COLORREF kHeaderBottom = RGB(0x1a, 0x20, 0x2e);
constexpr COLORREF kHeaderText = RGB(0x8f, 0xe8, 0xff);
constexpr COLORREF kHeaderLine = RGB(0x06, 0x08, 0x0c);
constexpr COLORREF kHeaderLight = RGB(0x4b, 0x5b, 0x80);

// What the header's watch needs: the list and where to report clicks.
struct HeaderWatch {
    ChartListView* view;
    UINT columnClickMessage;
};

TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    return {x, y, COLOR16(GetRValue(c) << 8), COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0};
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The flat column header, drawn in the skin's colours.
void PaintHeader(const ChartListView& view, HWND header) {
    PaintDc paint(header);
    RECT client;
    GetClientRect(header, &client);
    MemoryDc mem(paint.get());
    BitmapOwner canvas(CreateCompatibleBitmap(paint.get(), client.right, client.bottom > 0 ? client.bottom : 1));
    PenOwner dark(CreatePen(PS_SOLID, 1, kHeaderLine));
    PenOwner light(CreatePen(PS_SOLID, 1, kHeaderLight));
    Selected onCanvas(mem.get(), canvas.get());
    TRIVERTEX v[2] = {Vertex(0, 0, kHeaderTop), Vertex(client.right, client.bottom, kHeaderBottom)};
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
        item.cchTextMax = sizeof(text);
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT tr = r;
        tr.left += 5;
        tr.right -= 3;
        SetTextColor(mem.get(), kHeaderText);
        DrawTextA(mem.get(), text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(mem.get(), dark.get());
        Line(mem.get(), r.right - 2, r.top + 2, r.right - 2, r.bottom - 2);
        SelectObject(mem.get(), light.get());
        Line(mem.get(), r.right - 1, r.top + 2, r.right - 1, r.bottom - 2);
    }
    BitBlt(paint.get(), 0, 0, client.right, client.bottom, mem.get(), 0, 0, SRCCOPY);
}

// The column header: flat, so it reports no clicks of its own; it is watched
// here and every click on a column (not on a divider) goes to the window.
int HeaderItemAt(HWND header, LPARAM lParam) {
    HDHITTESTINFO hit{};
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
        if (view.pressedHeaderItem >= 0 && item == view.pressedHeaderItem) {
            PostMessageA(GetParent(view.list), watch.columnClickMessage, static_cast<WPARAM>(item), 0);
        }
        view.pressedHeaderItem = -1;
        if (msg == WM_RBUTTONUP) return 0;  // no context menu of the list's own
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, HeaderProc, kHeaderSubclass);
        delete &watch;
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

int ColumnCount(HWND list) {
    HWND header = ListHeader(list);
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// imlSmallIcons: the movement pictures, each centred in its cell.
HIMAGELIST MakeMovementPictures(HINSTANCE instance) {
    const COLORREF key = RGB(255, 0, 255);
    const int w = kMovementCellWidth, h = kMovementCellHeight;
    HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, 4, 0);
    ScreenDc screen;
    MemoryDc cell(screen.get());
    MemoryDc src(screen.get());
    BrushOwner keyBrush(CreateSolidBrush(key));
    for (int i = 0; i < 4; ++i) {
        BitmapOwner picture(LoadSkinBitmap(instance, IDB_MOVE_FIRST + i));
        BITMAP bm{};
        GetObjectA(picture.get(), sizeof(bm), &bm);
        BitmapOwner canvas(CreateCompatibleBitmap(screen.get(), w, h));
        {
            Selected onCell(cell.get(), canvas.get());
            RECT all{0, 0, w, h};
            FillRect(cell.get(), &all, keyBrush.get());
            Selected from(src.get(), picture.get());
            BitBlt(cell.get(), 0, (h - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, src.get(), 0, 0, SRCCOPY);
        }
        ImageList_AddMasked(list, canvas.get(), key);
    }
    return list;
}

}  // namespace

bool CreateChartListView(ChartListView& view, HWND parent, HINSTANCE instance, UINT columnClickMessage,
                         const std::vector<ChartColumn>& columns) {
    const Place& p = kChartListPlace;
    view.list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS, p.x, p.y, p.width, p.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    if (!view.list) return false;
    view.chart.list = view.list;

    {
        ScreenDc screen;
        const int height = -MulDiv(675, GetDeviceCaps(screen.get(), LOGPIXELSY), 7200);
        view.font.Reset(CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
    }
    SendMessageA(view.list, WM_SETFONT, reinterpret_cast<WPARAM>(view.font.get()), FALSE);
    SendMessageA(view.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageA(view.list, LVM_SETBKCOLOR, 0, kListBack);
    SendMessageA(view.list, LVM_SETTEXTCOLOR, 0, kListText);
    SendMessageA(view.list, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
    view.movementPictures.Reset(MakeMovementPictures(instance));
    SendMessageA(view.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(view.movementPictures.get()));
    SyncColumns(view, columns);

    // FlattenColumnHeaders, and the watch that reports the flat header's clicks.
    FlattenColumnHeaders(view.list);
    view.header = ListHeader(view.list);
    if (view.header) {
        SetWindowSubclass(view.header, HeaderProc, kHeaderSubclass,
                          reinterpret_cast<DWORD_PTR>(new HeaderWatch{&view, columnClickMessage}));
        SendMessageA(view.header, WM_SETFONT, reinterpret_cast<WPARAM>(view.font.get()), FALSE);
    }
    return true;
}

void SyncColumns(ChartListView& view, const std::vector<ChartColumn>& columns) {
    if (columns == view.shownColumns) return;
    int count = ColumnCount(view.list);
    while (count > static_cast<int>(columns.size())) {
        SendMessageA(view.list, LVM_DELETECOLUMN, static_cast<WPARAM>(count - 1), 0);
        --count;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        col.fmt = LVCFMT_LEFT;
        col.cx = columns[i].width;
        col.pszText = const_cast<char*>(columns[i].caption.c_str());
        col.iSubItem = static_cast<int>(i);
        if (static_cast<int>(i) >= count) {
            SendMessageA(view.list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
            ++count;
        } else {
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            SendMessageA(view.list, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
        }
    }
    view.shownColumns = columns;
    if (view.header) InvalidateRect(view.header, nullptr, FALSE);
}

std::string ColumnCaption(const ChartListView& view, int column) {
    char text[128] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof(text);
    if (!SendMessageA(view.list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)))
        return {};
    return text;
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

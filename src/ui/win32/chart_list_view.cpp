#include "chart_list_view.h"

#include <commctrl.h>

#include <optional>

#include "core/name_storage.h"
#include "key_press.h"
#include "resource.h"
#include "skin_surface.h"
#include "ui/model/chart_view.h"
#include "ui/model/keys.h"
#include "ui/model/list_text.h"
#include "ui/model/skin_layout.h"
#include "ui/model/skin_palette.h"

namespace spintallies::win32 {
namespace {

constexpr UINT_PTR kHeaderSubclass = 1;
constexpr UINT_PTR kListSubclass = 2;
constexpr UINT_PTR kTipTimer = 0x5354;  // apart from the list's own timers
constexpr int kListId = 100;

// Places in a row, in pixels: the movement picture, the position after it,
// the other cells' texts.
constexpr int kPictureLeft = 2;
constexpr int kPositionLeft = kPictureLeft + kMovementCellWidth + 2;
constexpr int kCellTextLeft = 4;
constexpr int kCellTextRight = 3;


// What the header's watch needs: the list and where to report clicks.
struct HeaderWatch {
    ChartListView* view;
    UINT columnClickMessage;
};

TRIVERTEX Vertex(LONG x, LONG y, SkinColour c) {
    return {x, y, COLOR16(c.r << 8), COLOR16(c.g << 8), COLOR16(c.b << 8), 0};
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
    PenOwner dark(CreatePen(PS_SOLID, 1, ColourRef(kHeaderLine)));
    PenOwner light(CreatePen(PS_SOLID, 1, ColourRef(kHeaderLight)));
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
        SetTextColor(mem.get(), ColourRef(kHeaderText));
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

// A cell's whole text, in stored form.
std::string CellText(HWND list, int row, int column) {
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto n = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                        reinterpret_cast<LPARAM>(&item)));
        if (n + 1 < text.size()) {
            return NameFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), n));
        }
        text.resize(text.size() * 2);
    }
}

std::wstring Wide(std::u32string_view text) {
    const std::u16string wide = NameToUtf16(NameFromCodePoints(text));
    return std::wstring(wide.begin(), wide.end());
}

// One cell of a row as the list shows it.
struct CellShown {
    RECT text;           // where its text goes
    std::string whole;   // its whole text, stored form
    std::wstring shown;  // what of it shows
    bool cut = false;
};

// The cells of `row`, whose rectangle is `bounds`, measured in the font
// selected into `dc`.
std::vector<CellShown> LayOutRow(const ChartListView& view, HDC dc, int row, const RECT& bounds) {
    const TextWidth width = [dc](std::u32string_view text) {
        const std::wstring w = Wide(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
        return static_cast<int32_t>(size.cx);
    };
    std::vector<CellShown> cells;
    int left = bounds.left;
    const int count = ColumnCount(view.list);
    for (int c = 0; c < count; ++c) {
        const int columnWidth = static_cast<int>(SendMessageW(view.list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        CellShown cell;
        cell.text = {left + (c == 0 ? kPositionLeft : kCellTextLeft), bounds.top, left + columnWidth - kCellTextRight,
                     bounds.bottom};
        cell.whole = CellText(view.list, row, c);
        const std::u32string whole = NameToCodePoints(cell.whole);
        const std::u32string shown = FitCellText(whole, cell.text.right - cell.text.left, width);
        cell.shown = Wide(shown);
        cell.cut = shown != whole;
        cells.push_back(std::move(cell));
        left += columnWidth;
    }
    return cells;
}

TTTOOLINFOW ToolOf(const ChartListView& view) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = view.list;
    tool.uId = 1;
    return tool;
}

void HideTip(ChartListView& view) {
    KillTimer(view.list, kTipTimer);
    if (!view.tip) return;
    TTTOOLINFOW tool = ToolOf(view);
    SendMessageW(view.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

int RowAt(HWND list, POINT pt) {
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int row = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return row >= 0 && (hit.flags & LVHT_ONITEM) ? row : -1;
}

// The whole row as its tip, when one of its cells shows cut; empty otherwise.
std::wstring RowTipText(const ChartListView& view, int row) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageW(view.list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds))) {
        return {};
    }
    ScreenDc screen;
    Selected font(screen.get(), view.font.get());
    std::vector<std::string> texts;
    bool cut = false;
    for (const CellShown& cell : LayOutRow(view, screen.get(), row, bounds)) {
        texts.push_back(cell.whole);
        cut = cut || cell.cut;
    }
    const std::string tip = RowTip(view.shownColumns, texts, cut);
    std::wstring wide;
    for (char32_t c : NameToCodePoints(NameFromUtf8(tip))) {
        if (c == U'\n') {
            wide += L"\r\n";
        } else {
            wide += Wide(std::u32string(1, c));
        }
    }
    return wide;
}

// The tip of the row still under the mouse, below the pointer.
void ShowTip(ChartListView& view) {
    POINT pt;
    GetCursorPos(&pt);
    POINT inList = pt;
    ScreenToClient(view.list, &inList);
    if (!view.tip || view.tipRow < 0 || RowAt(view.list, inList) != view.tipRow) return;
    std::wstring text = RowTipText(view, view.tipRow);
    if (text.empty()) return;
    TTTOOLINFOW tool = ToolOf(view);
    tool.lpszText = text.data();
    SendMessageW(view.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(view.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 12, pt.y + 20));
    SendMessageW(view.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

UINT TipDelay(const ChartListView& view) {
    const LRESULT delay = view.tip ? SendMessageW(view.tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) : 0;
    return delay > 0 ? static_cast<UINT>(delay) : GetDoubleClickTime();
}

POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The list's own messages: the tips follow the mouse, and Shift+F10 or the
// menu key asks the window for its menu.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    ChartListView& view = *reinterpret_cast<ChartListView*>(ref);
    switch (msg) {
    case WM_MOUSEMOVE: {
        if (!view.watchingLeave) {
            TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, hwnd, 0};
            view.watchingLeave = TrackMouseEvent(&leave) != FALSE;
        }
        const int row = RowAt(hwnd, PointOf(lParam));
        if (row != view.tipRow) {
            HideTip(view);
            view.tipRow = row;
            if (row >= 0) SetTimer(hwnd, kTipTimer, TipDelay(view), nullptr);
        }
        break;
    }
    case WM_MOUSELEAVE:
        view.watchingLeave = false;
        HideTip(view);
        view.tipRow = -1;
        break;
    case WM_TIMER:
        if (wParam == kTipTimer) {
            KillTimer(hwnd, kTipTimer);
            ShowTip(view);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
        HideTip(view);  // until the mouse goes to another row
        break;
    case LVM_DELETEALLITEMS:
        HideTip(view);
        view.tipRow = -1;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip(view);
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
        KillTimer(hwnd, kTipTimer);
        RemoveWindowSubclass(hwnd, ListProc, kListSubclass);
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// imlSmallIcons: the movement pictures, each centred in its cell.
HIMAGELIST MakeMovementPictures(HINSTANCE instance) {
    const COLORREF key = ColourRef(kMovementMaskKey);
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
                         UINT keyboardMenuMessage, const std::vector<ChartColumn>& columns) {
    const Place& p = kChartListPlace;
    view.list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT |
                                LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, p.x, p.y, p.width, p.height,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    if (!view.list) return false;
    view.chart.list = view.list;
    view.keyboardMenuMessage = keyboardMenuMessage;

    {
        ScreenDc screen;
        const int height = -MulDiv(675, GetDeviceCaps(screen.get(), LOGPIXELSY), 7200);
        view.font.Reset(CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
    }
    SendMessageA(view.list, WM_SETFONT, reinterpret_cast<WPARAM>(view.font.get()), FALSE);
    SendMessageA(view.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageA(view.list, LVM_SETBKCOLOR, 0, ColourRef(kListBack));
    SendMessageA(view.list, LVM_SETTEXTCOLOR, 0, ColourRef(kListText));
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

    // The rows' tip: placed by hand below the pointer, several lines long.
    view.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance,
                               nullptr);
    if (view.tip) {
        TTTOOLINFOW tool = ToolOf(view);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(view.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(view.tip, TTM_SETMAXTIPWIDTH, 0, 640);
    }
    SetWindowSubclass(view.list, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(&view));
    return true;
}

void DrawChartRow(const ChartListView& view, const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) return;
    HDC dc = item.hDC;
    const int row = static_cast<int>(item.itemID);
    const RECT& bounds = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    if (selected) {
        BrushOwner highlight(CreateSolidBrush(ColourRef(kListSelected)));
        FillRect(dc, &bounds, highlight.get());
    }
    // The movement picture, centred in its cell before the position.
    LVITEMW picture{};
    picture.mask = LVIF_IMAGE;
    picture.iItem = row;
    SendMessageW(view.list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&picture));
    if (picture.iImage >= 0 && view.movementPictures) {
        const int top = bounds.top + (bounds.bottom - bounds.top - kMovementCellHeight) / 2;
        ImageList_Draw(view.movementPictures.get(), picture.iImage, dc, bounds.left + kPictureLeft, top,
                       ILD_TRANSPARENT);
    }
    Selected font(dc, view.font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourRef(selected ? kListSelectedText : kListText));
    for (const CellShown& cell : LayOutRow(view, dc, row, bounds)) {
        RECT r = cell.text;
        DrawTextW(dc, cell.shown.c_str(), static_cast<int>(cell.shown.size()), &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT r = bounds;
        DrawFocusRect(dc, &r);
    }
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

void SetListBackground(ChartListView& view, HINSTANCE instance) {
    // The list takes the picture over when it accepts it.
    LVBKIMAGEA bk{};
    bk.ulFlags = LVBKIF_SOURCE_HBITMAP | LVBKIF_STYLE_NORMAL;
    BitmapOwner picture(LoadSkinBitmap(instance, IDB_SKIN_FIRST + kSkinListBackground - 1));
    bk.hbm = picture.get();
    if (SendMessageA(view.list, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&bk))) picture.Give();
}

}  // namespace spintallies::win32

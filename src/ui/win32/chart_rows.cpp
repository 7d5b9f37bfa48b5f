/*
 * Measures and paints the rows of the owner-drawn list and builds their pictures. LayOutRow is the
 * common core: it reads column widths and texts back from the list, fits each text to its room and
 * reports whether it was cut, so painting and the row tip agree. It measures with whatever font
 * the DC holds, so callers select view.font first.
 */
#include "chart_rows.h"

#include <algorithm>

#include "chart_columns.h"
#include "core/name_storage.h"
#include "gdi_owners.h"
#include "resource.h"
#include "skin_surface.h"
#include "ui/model/list_text.h"
#include "ui/model/skin_layout.h"
#include "ui/model/skin_palette.h"

namespace spintallies::win32 {
namespace {

// Places in a row, in pixels: the movement picture, the position after it,
// the other cells' texts.
constexpr int kPictureLeft = kMovementPictureLeft;
constexpr int kPositionLeft = kPositionTextLeft;
constexpr int kCellTextLeft = 4;
constexpr int kCellTextRight = 3;

}  // namespace

// The message returns the characters copied, without the closing null, and does not say when it
// cut the text. A buffer filled to the brim is therefore doubled and tried again: 255 characters
// in a buffer of 256 lead to a second try with 512, while 254 are accepted.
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

std::wstring WideText(std::u32string_view text) {
    const std::u16string wide = NameToUtf16(NameFromCodePoints(text));
    return std::wstring(wide.begin(), wide.end());
}

std::vector<CellShown> LayOutRow(const ChartListView& view, HDC dc, int row, const RECT& bounds) {
    // Measures the same wide characters that DrawTextW later draws, so the fit holds on the
    // screen.
    const TextWidth width = [dc](std::u32string_view text) {
        const std::wstring w = WideText(text);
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
        // A second column starting at 60 and 100 wide gives its text 64 to 157, so 93 pixels to
        // fit into. The first column starts further in, leaving room for the movement picture.
        cell.text = {left + (c == 0 ? kPositionLeft : kCellTextLeft), bounds.top, left + columnWidth - kCellTextRight,
                     bounds.bottom};
        cell.whole = CellText(view.list, row, c);
        const std::u32string whole = NameToCodePoints(cell.whole);
        const std::u32string shown = FitCellText(whole, cell.text.right - cell.text.left, width);
        cell.shown = WideText(shown);
        cell.cut = shown != whole;
        cells.push_back(std::move(cell));
        left += columnWidth;
    }
    return cells;
}

int ChartRowHeight(HDC dc, HFONT font) {
    Selected selected(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
    // A font line of 14 pixels asks for 16; the picture's cell height plus one wins when it is
    // larger.
    return std::max(line + 2, kMovementCellHeight + 1);
}

bool MeasureChartRow(const ChartListView& view, MEASUREITEMSTRUCT& item) {
    // The order matters: GetDlgCtrlID is reached only once the list's handle is known to be set.
    if (item.CtlType != ODT_LISTVIEW || !view.list || !view.font ||
        item.CtlID != static_cast<UINT>(GetDlgCtrlID(view.list))) {
        return false;
    }
    ScreenDc screen;
    item.itemHeight = static_cast<UINT>(ChartRowHeight(screen.get(), view.font.get()));
    return true;
}

void DrawChartRow(const ChartListView& view, const DRAWITEMSTRUCT& item) {
    // An item of -1 means there is no row to draw, as when an empty list has the focus.
    if (item.itemID == static_cast<UINT>(-1)) return;
    HDC dc = item.hDC;
    const int row = static_cast<int>(item.itemID);
    const RECT& bounds = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Only a selected row is filled; the others leave the list's background picture visible behind
    // their text.
    if (selected) {
        BrushOwner highlight(CreateSolidBrush(ColourRef(kListSelected)));
        FillRect(dc, &bounds, highlight.get());
    }
    // The movement picture, centred in its cell before the position.
    LVITEMW picture{};
    picture.mask = LVIF_IMAGE;
    picture.iItem = row;
    SendMessageW(view.list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&picture));
    // A negative image index means the row has no picture.
    if (picture.iImage >= 0 && view.movementPictures) {
        const int top = bounds.top + (bounds.bottom - bounds.top - kMovementCellHeight) / 2;
        ImageList_Draw(view.movementPictures.get(), picture.iImage, dc, bounds.left + kPictureLeft, top,
                       ILD_TRANSPARENT);
    }
    // Selected before LayOutRow below, which measures with this DC.
    Selected font(dc, view.font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourRef(selected ? kListSelectedText : kListText));
    for (const CellShown& cell : LayOutRow(view, dc, row, bounds)) {
        RECT r = cell.text;
        // DT_NOPREFIX keeps an "&" in a name as a character, just as it was measured.
        DrawTextW(dc, cell.shown.c_str(), static_cast<int>(cell.shown.size()), &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn last, since DrawFocusRect inverts the pixels already there.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT r = bounds;
        DrawFocusRect(dc, &r);
    }
}

// The caller owns the returned image list; the view keeps it in movementPictures.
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
        // The picture's own size is read because it can be lower than the cell, and the height
        // decides how far down it is copied.
        BITMAP bm{};
        GetObjectA(picture.get(), sizeof(bm), &bm);
        BitmapOwner canvas(CreateCompatibleBitmap(screen.get(), w, h));
        {
            // This inner scope ends before ImageList_AddMasked, which needs the bitmap to be out
            // of any DC.
            Selected onCell(cell.get(), canvas.get());
            RECT all{0, 0, w, h};
            // Whatever the picture does not cover keeps the key colour and so becomes transparent.
            FillRect(cell.get(), &all, keyBrush.get());
            Selected from(src.get(), picture.get());
            BitBlt(cell.get(), 0, (h - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, src.get(), 0, 0, SRCCOPY);
        }
        // The list copies the pixels, so the canvas can go after each pass. Adding in resource
        // order makes IDB_MOVE_FIRST + 2 image 2.
        ImageList_AddMasked(list, canvas.get(), key);
    }
    return list;
}


}  // namespace spintallies::win32

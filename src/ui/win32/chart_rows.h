// The chart list's rows, drawn by the list's parent (owner-drawn): the
// movement picture before the position, then the cells. A name too long for
// its column is cut with "…" between two letters (ui/model/list_text.h).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "chart_list_view.h"

namespace spintallies::win32 {

// One cell of a row as the list shows it.
struct CellShown {
    RECT text;           // where its text goes
    std::string whole;   // its whole text, stored form
    std::wstring shown;  // what of it shows
    bool cut = false;
};

// A cell's whole text, in stored form.
std::string CellText(HWND list, int row, int column);

// The cells of `row`, whose rectangle is `bounds`, measured in the font
// selected into `dc`.
std::vector<CellShown> LayOutRow(const ChartListView& view, HDC dc, int row, const RECT& bounds);

// The rows' height: the font's whole line (its height and external leading)
// with a pixel above and below, and room for the movement picture. Sized by
// the font, a capital's accent is drawn whole.
int ChartRowHeight(HDC dc, HFONT font);

// Answers the list's WM_MEASUREITEM with ChartRowHeight; false for another
// control's, or before the list has its font.
bool MeasureChartRow(const ChartListView& view, MEASUREITEMSTRUCT& item);

// Draws one row of the list: movement picture, cells, selection and focus.
void DrawChartRow(const ChartListView& view, const DRAWITEMSTRUCT& item);

// A text in the list's wide characters.
std::wstring WideText(std::u32string_view text);

// The movement pictures (imlSmallIcons), each centred in its cell.
HIMAGELIST MakeMovementPictures(HINSTANCE instance);

}  // namespace spintallies::win32

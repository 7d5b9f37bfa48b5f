// The chart list bound to the main window's list view (ListView1).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "charts/chart_list.h"

namespace spintallies::win32 {

struct ListViewChart : ChartList {
    HWND list = nullptr;
    // Run before rows are written: a build writes the cells of the column set
    // it was started for, so the list takes that set first.
    std::function<void()> prepare;
    // Run when changed rows are about to be shown (the columns fit the rows).
    std::function<void()> rowsChanged;

    void Clear() override;
    void AddRow(const std::string& text, MovementImage image) override;
    void SetCell(int row, int cell, const std::string& text) override;
    void Refresh() override;

    // Rows changed since the last repaint.
    bool dirty = false;
};

// The column header's window of a list view, 0 when it has none.
HWND ListHeader(HWND list);

// Takes the push-button style from the list view's column header.
void FlattenColumnHeaders(HWND list);

}  // namespace spintallies::win32

/*
 * Turns the list's own messages into a tooltip shown and placed by hand. A mouse move onto another
 * row hides the old tip, records the row in view.tipRow and starts a timer; when that fires, the
 * row is checked again, laid out with the same code that paints it, and shown only if a cell is
 * cut. Clicks, keys and scrolling hide the tip but leave tipRow as it is, so the tip stays away
 * until the row under the mouse changes.
 */
#include "chart_row_tip.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "chart_rows.h"
#include "core/name_storage.h"
#include "gdi_owners.h"
#include "ui/model/list_text.h"

namespace spintallies::win32 {
namespace {

constexpr UINT_PTR kTipTimer = 0x5354;  // apart from the list's own timers

// The tooltip knows its tool by hwnd and uId together, so every message must carry the same pair
// that TTM_ADDTOOLW registered.
TTTOOLINFOW ToolOf(const ChartListView& view) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = view.list;
    tool.uId = 1;
    return tool;
}

void HideTip(ChartListView& view) {
    // Stopped before the null check, because the timer is started even when there is no tip
    // window.
    KillTimer(view.list, kTipTimer);
    if (!view.tip) return;
    TTTOOLINFOW tool = ToolOf(view);
    SendMessageW(view.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// The whole row as its tip, when one of its cells shows cut; empty otherwise.
std::wstring RowTipText(const ChartListView& view, int row) {
    RECT bounds{};
    // LVM_GETITEMRECT reads the kind of rectangle wanted from left, then overwrites the struct
    // with the result.
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageW(view.list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds))) {
        return {};
    }
    ScreenDc screen;
    // The rows' font must be selected before LayOutRow measures, or the cut found here would
    // differ from the one painted.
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
            wide += WideText(std::u32string(1, c));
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
    // During the delay the pointer may have moved or the rows scrolled, so the row is looked up
    // afresh.
    if (!view.tip || view.tipRow < 0 || RowAt(view.list, inList) != view.tipRow) return;
    std::wstring text = RowTipText(view, view.tipRow);
    if (text.empty()) return;
    TTTOOLINFOW tool = ToolOf(view);
    tool.lpszText = text.data();
    SendMessageW(view.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Text and position are set before activation. Both are in screen pixels: a pointer at (300,
    // 200) puts the tip at (312, 220).
    SendMessageW(view.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 12, pt.y + 20));
    SendMessageW(view.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

UINT TipDelay(const ChartListView& view) {
    const LRESULT delay = view.tip ? SendMessageW(view.tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) : 0;
    return delay > 0 ? static_cast<UINT>(delay) : GetDoubleClickTime();
}

// The casts keep the sign: an x of -5 arrives as 65531 and becomes -5 again.
POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

void CreateRowTip(ChartListView& view, HWND parent, HINSTANCE instance) {
    view.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance,
                               nullptr);
    if (!view.tip) return;
    TTTOOLINFOW tool = ToolOf(view);
    // With these flags the tip shows only on TTM_TRACKACTIVATE and exactly where TTM_TRACKPOSITION
    // puts it.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(view.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Without a maximum width a tooltip ignores line breaks and stays on one line.
    SendMessageW(view.tip, TTM_SETMAXTIPWIDTH, 0, 640);
}

bool FollowRowTip(ChartListView& view, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE: {
        // A TME_LEAVE request is used up by one WM_MOUSELEAVE, which clears the flag so that the
        // next move asks again.
        if (!view.watchingLeave) {
            TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, view.list, 0};
            view.watchingLeave = TrackMouseEvent(&leave) != FALSE;
        }
        const int row = RowAt(view.list, PointOf(lParam));
        if (row != view.tipRow) {
            HideTip(view);
            view.tipRow = row;
            if (row >= 0) SetTimer(view.list, kTipTimer, TipDelay(view), nullptr);
        }
        return false;
    }
    case WM_MOUSELEAVE:
        view.watchingLeave = false;
        HideTip(view);
        view.tipRow = -1;
        return false;
    case WM_TIMER:
        if (wParam != kTipTimer) return false;
        // SetTimer repeats until killed; the tip is due once.
        KillTimer(view.list, kTipTimer);
        ShowTip(view);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip(view);  // until the mouse goes to another row
        return false;
    case LVM_DELETEALLITEMS:
        HideTip(view);
        // Forgetting the row lets a new row at the same index count as a change.
        view.tipRow = -1;
        return false;
    default:
        return false;
    }
}

void StopRowTip(ChartListView& view) { KillTimer(view.list, kTipTimer); }

}  // namespace spintallies::win32

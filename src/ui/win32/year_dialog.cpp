// "Year in review…": a small modeless dialog with the year to review (each
// year with plays, newest first, then all time), "Open in browser" (the page
// written to the temporary folder and handed to the shell), "Save as…" (the
// system's save chooser, opening where the last page was saved) and Close.
// What is offered and written is ui/model/year_in_review.h's; the controls
// come from one table.

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "dialog_window.h"
#include "ui/model/year_in_review.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kYearClass[] = "SpinTalliesYearReview";
constexpr int kClientWidth = 292, kClientHeight = 78;

enum : int { kYearLabel = 100, kYearList, kOpenButton, kSaveButton, kCloseButton = IDCANCEL };

struct ControlSpec {
    const char* cls;
    const char* text;  // UTF-8
    DWORD style;
    int x, y, w, h;
    int id;
};

constexpr ControlSpec kControls[] = {
    {"STATIC", kYearDialogLabel, SS_LEFT, 12, 15, 40, 16, kYearLabel},
    {"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 56, 12, 110, 200, kYearList},
    {"BUTTON", kYearDialogOpen, BS_DEFPUSHBUTTON | WS_TABSTOP, 12, 44, 100, 25, kOpenButton},
    {"BUTTON", kYearDialogSave, BS_PUSHBUTTON | WS_TABSTOP, 118, 44, 80, 25, kSaveButton},
    {"BUTTON", kYearDialogClose, BS_PUSHBUTTON | WS_TABSTOP, 205, 44, 75, 25, kCloseButton},
};

// The dialog's own state, made when it opens and freed when it goes.
struct YearWindow {
    App* app = nullptr;
    std::vector<ReviewChoice> choices;
    HWND list = nullptr;
};

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }  // a stock object: never freed

void BuildControls(YearWindow& w, HWND dlg) {
    for (const ControlSpec& c : kControls) {
        HWND made = CreateWindowExW(0, WideOf(c.cls).c_str(), WideOf(c.text).c_str(), WS_CHILD | WS_VISIBLE | c.style,
                                    c.x, c.y, c.w, c.h, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                    GetModuleHandleA(nullptr), nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
        if (c.id == kYearList) w.list = made;
    }
    const SongTable& table = w.app->state.store.table;
    w.choices = ReviewChoices(table);
    for (const ReviewChoice& c : w.choices) {
        SendMessageW(w.list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(ReviewChoiceCaption(c)).c_str()));
    }
    SendMessageW(w.list, CB_SETCURSEL, ReviewChoiceToShow(w.choices, table, w.app->clock.Today()), 0);
}

std::optional<ReviewChoice> Chosen(const YearWindow& w) {
    const LRESULT i = SendMessageW(w.list, CB_GETCURSEL, 0, 0);
    if (i < 0 || static_cast<size_t>(i) >= w.choices.size()) return std::nullopt;
    return w.choices[static_cast<size_t>(i)];
}

void OpenPage(const YearWindow& w, const ReviewChoice& choice) {
    App& app = *w.app;
    char temp[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    const std::string folder = n > 0 && n <= MAX_PATH ? std::string(temp, n) : app.state.data.folder;
    const std::optional<std::string> told =
        OpenYearInReview(app.state.store.table, app.state.data.folder, choice, app.clock.Today(), folder, app.files,
                         [](const std::string& path) {
            // ShellExecute's old result: a number above 32 when it worked.
            return reinterpret_cast<INT_PTR>(
                       ShellExecuteA(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
        });
    if (told) ShowFailure(app.main, *told);
}

// The save chooser, then the page where it says. The path is the system's
// narrow one, as every file the program writes.
void SavePage(HWND dlg, const YearWindow& w, const ReviewChoice& choice) {
    App& app = *w.app;
    std::string filter = std::string(kSaveReviewFilterCaption) + '\0' + kSaveReviewFilterPattern + '\0';
    filter += '\0';
    char path[MAX_PATH * 2] = {};
    const std::string name = ReviewFileName(choice);
    name.copy(path, sizeof path - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dlg;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = kSaveReviewTitle;
    ofn.lpstrDefExt = "html";
    ofn.lpstrInitialDir = app.reviewSaveFolder.empty() ? nullptr : app.reviewSaveFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn)) return;
    const std::string chosen = path;
    const size_t cut = chosen.find_last_of("\\/");
    if (cut != std::string::npos) app.reviewSaveFolder = chosen.substr(0, cut);  // the next page is saved here too
    if (const std::optional<std::string> told =
            SaveYearInReview(app.state.store.table, app.state.data.folder, choice, app.clock.Today(), chosen,
                             app.files)) {
        ShowFailure(dlg, *told);
    }
}

LRESULT CALLBACK YearProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    YearWindow* w = OwnedStateOf<YearWindow, App>(hwnd, msg, lParam);
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        BuildControls(*w, hwnd);
        return 0;
    case WM_SETFOCUS:
        SetFocus(w->list);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:  // Enter: the default button
        case kOpenButton:
            if (const auto choice = Chosen(*w)) OpenPage(*w, *choice);
            return 0;
        case kSaveButton:
            if (const auto choice = Chosen(*w)) SavePage(hwnd, *w, *choice);
            return 0;
        case kCloseButton:
            DestroyWindow(hwnd);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (w->app->yearReview == hwnd) w->app->yearReview = nullptr;
        return 0;
    case WM_NCDESTROY:
        FreeOwnedState<YearWindow>(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterYearDialogClass(HINSTANCE instance) { return RegisterWindowClass(instance, YearProc, kYearClass); }

void ShowYearInReview(App& app) {
    if (!app.yearReview && ReviewChoices(app.state.store.table).empty()) {
        MessageBoxW(app.main, WideOf(kNothingToReviewText).c_str(), L"SpinTallies", MB_OK | MB_ICONINFORMATION);
        return;
    }
    OpenDialog(app.yearReview, app.instance, kYearClass, kYearDialogTitle, kClientWidth, kClientHeight,
               WS_EX_DLGMODALFRAME, &app);
}

void CloseYearDialog(App& app) {
    if (app.yearReview) DestroyWindow(app.yearReview);
    app.yearReview = nullptr;
}

}  // namespace spintallies::win32

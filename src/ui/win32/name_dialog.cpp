// The rename and never-count dialogs of a chart row: a modeless window with
// the row's names in text fields (a rename) or the question and its box
// (never count), the sentence of what it does to the history, OK and Cancel.
// What each shows and enables is ui/model/name_edit_dialog.h's; the controls
// come from one table.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "dialog_window.h"
#include "ui/model/name_edit_dialog.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

// Opening resolves a chart row to its names, creates the window and only then adds the controls
// its kind needs. From there each edit or tick runs one cycle: the controls are read into the
// NameDialog, the model works out the look, and the texts and enabled states are written back. OK
// runs that cycle once more before the change is applied and the chart rebuilt. app.nameEdit holds
// the one open window and is cleared when it is destroyed, while the window's state lives until
// its last message.
constexpr char kNameClass[] = "SpinTalliesNameEdit";
constexpr int kClientWidth = 420;
// All in client pixels: kWide is 420 - 2 * 12 = 396, a control running from margin to margin.
constexpr int kMargin = 12, kFieldLeft = 76, kWide = kClientWidth - 2 * kMargin;

// OK and Cancel take the system ids because IsDialogMessage sends IDOK for Enter and IDCANCEL for
// Esc. A label or field id is its base plus the NameField value, so the bases lie ten apart to
// keep the two ranges from meeting.
enum : int {
    kFirstLabel = 100,  // + NameField
    kFirstField = 110,  // + NameField
    kOnlyByBox = 120, kKeepRuleId, kQuestion, kHistoryBox, kWarning, kSummary,
    kOkButton = IDOK, kCancelButton = IDCANCEL,
};

// The window's own state, made when it opens and freed when it goes.
struct NameWindow {
    App* app = nullptr;
    NameDialog dialog;
    std::vector<NameFieldShape> shapes;
    // Runs parallel to shapes: fields[i] is the edit control of shapes[i].
    std::vector<HWND> fields;
    // Null until the control is made, and null for good when this kind of dialog doesn't show it;
    // the code tests for that before using the optional ones.
    HWND onlyBy = nullptr, keepRule = nullptr, question = nullptr, history = nullptr, summary = nullptr, ok = nullptr;
};

// One control: which dialogs show it, and where it goes below the one before.
enum Shown : int { kRenames, kRenameAlbum, kNeverCounts, kEvery };
struct ControlSpec {
    Shown shown;
    const wchar_t* cls;
    const char* text;  // UTF-8; the model's sentences are set afterwards
    DWORD style;
    int x, w, h;
    int advance;  // how far the next control goes down
    int id;
    // The NameWindow member that receives the handle, or nullptr for a control whose text and
    // state stay as made.
    HWND NameWindow::*field;
};

// Table order is top-to-bottom order on the window, and, since controls are created in it, also
// the Tab order.
constexpr ControlSpec kControls[] = {
    {kRenameAlbum, L"BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft, kClientWidth - kFieldLeft - kMargin, 18, 24,
     kOnlyByBox, &NameWindow::onlyBy},
    {kRenames, L"BUTTON", kKeepRuleBox, BS_AUTOCHECKBOX | WS_TABSTOP, kMargin, kWide, 18, 28, kKeepRuleId,
     &NameWindow::keepRule},
    {kNeverCounts, L"STATIC", "", SS_LEFT | SS_NOPREFIX, kMargin, kWide, 30, 36, kQuestion, &NameWindow::question},
    {kNeverCounts, L"BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, kMargin, kWide, 18, 24, kHistoryBox,
     &NameWindow::history},
    {kNeverCounts, L"STATIC", kCannotBeUndone, SS_LEFT | SS_NOPREFIX, kMargin, kWide, 18, 26, kWarning, nullptr},
    {kEvery, L"STATIC", "", SS_LEFT | SS_NOPREFIX, kMargin, kWide, 32, 40, kSummary, &NameWindow::summary},
};

// Every kind not listed here is treated as a never-count dialog, so a new rename kind has to be
// added.
bool IsRename(NameDialogKind kind) {
    return kind == NameDialogKind::RenameArtist || kind == NameDialogKind::RenameAlbum ||
           kind == NameDialogKind::RenameSong;
}

// Asked both when the height is summed and when the controls are made, so the room reserved
// matches what is placed.
bool Shows(Shown shown, NameDialogKind kind) {
    switch (shown) {
    case kRenames: return IsRename(kind);
    case kRenameAlbum: return kind == NameDialogKind::RenameAlbum;
    case kNeverCounts: return !IsRename(kind);
    case kEvery: return true;
    }
    return false;
}

// The inside's height for the dialog's controls.
int HeightOf(NameDialogKind kind) {
    // The 30 per field and the 25 for the buttons must match the steps in BuildControls. With no
    // fields, a never-count dialog comes to 12 + 36 + 24 + 26 + 40 + 25 + 12 = 175.
    int y = kMargin + static_cast<int>(NameDialogFields(kind).size()) * 30;
    for (const ControlSpec& c : kControls) {
        if (Shows(c.shown, kind)) y += c.advance;
    }
    return y + 25 + kMargin;
}

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }  // a stock object: never freed

HWND Make(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h, int id,
          DWORD exStyle = 0) {
    // For a child window the menu argument carries the control id, hence the cast.
    HWND c = CreateWindowExW(exStyle, cls, WideOf(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return c;
}


// Takes in the controls and shows what follows from them.
void Renew(NameWindow& w) {
    // The edit fields are only read here, never written, so typing keeps its caret and sets off no
    // further EN_CHANGE.
    for (size_t i = 0; i < w.fields.size(); ++i) FieldText(w.dialog, w.shapes[i].field) = TextOf(w.fields[i]);
    if (w.onlyBy) w.dialog.onlyByArtist = Ticked(w.onlyBy);
    if (w.keepRule) w.dialog.keepRule = Ticked(w.keepRule);
    if (w.history) w.dialog.history = Ticked(w.history);
    const NameDialogLook look = LookOfNameDialog(w.dialog, w.app->state.store.table);
    if (w.question) SetWindowTextW(w.question, WideOf(look.question).c_str());
    if (w.history) {
        SetWindowTextW(w.history, WideOf(look.historyBox).c_str());
        EnableWindow(w.history, look.historyBoxEnabled);
    }
    // Summary and OK belong to every kind, so they need no null test.
    SetWindowTextW(w.summary, WideOf(look.summary).c_str());
    EnableWindow(w.ok, look.okEnabled);
}

void BuildControls(NameWindow& w, HWND dlg) {
    const NameDialogKind kind = w.dialog.kind;
    w.shapes = NameDialogFields(kind);
    int y = kMargin;
    for (const NameFieldShape& shape : w.shapes) {
        const int f = static_cast<int>(shape.field);
        Make(dlg, L"STATIC", shape.label, SS_LEFT, kMargin, y + 3, kFieldLeft - kMargin - 4, 16, kFirstLabel + f);
        w.fields.push_back(Make(dlg, L"EDIT", FieldText(w.dialog, shape.field), ES_AUTOHSCROLL | WS_TABSTOP,
                                kFieldLeft, y, kClientWidth - kFieldLeft - kMargin, 21, kFirstField + f,
                                WS_EX_CLIENTEDGE));
        y += 30;
    }
    for (const ControlSpec& c : kControls) {
        if (!Shows(c.shown, kind)) continue;
        HWND made = Make(dlg, c.cls, c.text, c.style, c.x, y, c.w, c.h, c.id);
        if (c.field) w.*c.field = made;
        y += c.advance;
    }
    const NameDialogLook look = LookOfNameDialog(w.dialog, w.app->state.store.table);
    // This box's wording is set once, from the names the dialog opened with; Renew doesn't touch
    // it.
    if (w.onlyBy) {
        SetWindowTextW(w.onlyBy, WideOf(look.onlyByBox).c_str());
        SendMessageW(w.onlyBy, BM_SETCHECK, w.dialog.onlyByArtist ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // The ticks must be set before Renew below, which reads them back and would otherwise replace
    // the dialog's starting values with unticked ones.
    if (w.keepRule) SendMessageW(w.keepRule, BM_SETCHECK, w.dialog.keepRule ? BST_CHECKED : BST_UNCHECKED, 0);
    if (w.history) SendMessageW(w.history, BM_SETCHECK, w.dialog.history ? BST_CHECKED : BST_UNCHECKED, 0);
    // Made after all the fields and boxes: a non-null w.ok tells NameProc that their notifications
    // may run Renew. The buttons span 248 to 323 and 333 to 408, leaving the 12 margin at the
    // right.
    w.ok = Make(dlg, L"BUTTON", kNameDialogOk, BS_DEFPUSHBUTTON | WS_TABSTOP, kClientWidth - kMargin - 160, y, 75, 25,
                kOkButton);
    Make(dlg, L"BUTTON", kNameDialogCancel, BS_PUSHBUTTON | WS_TABSTOP, kClientWidth - kMargin - 75, y, 75, 25,
         kCancelButton);
    Renew(w);
    // Chosen after Renew, which decides whether the history box is enabled; a disabled one would
    // not take the keyboard, so OK gets it.
    HWND first = w.fields.empty() ? (w.history && IsWindowEnabled(w.history) ? w.history : w.ok) : w.fields[0];
    SetFocus(first);
    // Selects the whole name, so typing replaces it.
    if (!w.fields.empty()) SendMessageW(first, EM_SETSEL, 0, -1);
}

// OK: the names changed, the chart on show rebuilt, a failure told.
void Accept(HWND dlg, NameWindow& w) {
    Renew(w);
    // Enter arrives as an IDOK command rather than a real click, so the button's state is checked
    // here as well.
    if (!IsWindowEnabled(w.ok)) return;
    App& app = *w.app;
    const NameEditDone done = ApplyNameDialog(app.state, w.dialog, app.clock.Today(), app.files);
    // Tested apart from the failure, so a result that carries both still gets its chart rebuilt.
    if (done.countsChanged) {
        NoteSaveSucceeded(app.tickFailures);
        RefreshChart(app.state, app.list.chart);
        app.list.chart.Refresh();
    }
    RefreshPlaysDialog(app);
    const std::optional<std::string> failure = done.failure;
    // Frees the NameWindow through WM_NCDESTROY, so w must not be used after this; app and failure
    // are held outside it.
    DestroyWindow(dlg);
    if (failure) ShowFailure(app.main, *failure);
}

LRESULT CALLBACK NameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    NameWindow* w = OwnedStateOf<NameWindow, App>(hwnd, msg, lParam);
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // BN_CLICKED is 0, so this also matches the commands IsDialogMessage makes from Enter and
        // Esc.
        if (id == kOkButton && code == BN_CLICKED) {
            Accept(hwnd, *w);
        } else if (id == kCancelButton && code == BN_CLICKED) {
            DestroyWindow(hwnd);
        } else if ((id >= kFirstField && id < kFirstField + 3 && code == EN_CHANGE) ||
                   ((id == kOnlyByBox || id == kKeepRuleId || id == kHistoryBox) && code == BN_CLICKED)) {
            if (w->ok) Renew(*w);  // not while the controls are being made
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // Lets the message loop stop offering messages to this window and lets the next dialog
        // open.
        if (w->app->nameEdit == hwnd) w->app->nameEdit = nullptr;
        return 0;
    case WM_NCDESTROY:
        // Freed on the window's last message and not in WM_DESTROY, because messages still arrive
        // while the child controls are being destroyed.
        FreeOwnedState<NameWindow>(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterNameDialogClass(HINSTANCE instance) { return RegisterWindowClass(instance, NameProc, kNameClass); }

void OpenNameDialog(App& app, NameDialogKind kind, const std::vector<ChartColumn>& columns,
                    const std::vector<std::string>& cells) {
    if (app.nameEdit) {
        SetForegroundWindow(app.nameEdit);
        return;
    }
    const std::optional<RowNames> names = NamesOfRow(app.state.store.table, columns, cells);
    if (!names) return;  // the list is from before a change of the table; a tick rebuilds it
    OpenDialog(app.nameEdit, app.instance, kNameClass, NameDialogTitle(kind).c_str(), kClientWidth, HeightOf(kind),
               WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, &app);
    if (!app.nameEdit) return;
    auto* w = reinterpret_cast<NameWindow*>(GetWindowLongPtrA(app.nameEdit, GWLP_USERDATA));
    // The namespace is spelled out to reach the model's function; unqualified, the name would find
    // this one. The dialog must be filled before BuildControls, which reads its kind and names.
    w->dialog = spintallies::OpenNameDialog(kind, *names);
    BuildControls(*w, app.nameEdit);
}

void CloseNameDialog(App& app) {
    if (app.nameEdit) DestroyWindow(app.nameEdit);
    app.nameEdit = nullptr;
}

}  // namespace spintallies::win32

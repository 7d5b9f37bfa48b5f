// The options dialog, modeless. What its buttons and boxes mean lives in
// prefs/options_logic and ui/model (the Names and Send plays pages); this file
// only shows it.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app.h"
#include "app/app_state.h"
#include "dialog_window.h"
#include "prefs/options_logic.h"
#include "start_with_windows.h"
#include "ui/model/apply_outcome.h"
#include "ui/model/name_edit_dialog.h"
#include "ui/model/send_page.h"
#include "ui/model/send_window.h"
#include "window_state.h"

namespace spintallies::win32 {
namespace {

constexpr char kOptionsClass[] = "SpinTalliesOptions";
constexpr char kPanelClass[] = "SpinTalliesPanel";
constexpr int kClientWidth = 330, kClientHeight = 250;
constexpr int kTabCount = 5;
// The answer of the Send plays page's Check, posted from its thread.
constexpr UINT kMsgTokenChecked = WM_APP + 1;

// Each tab's caption and tool tip.
struct TabSpec {
    const char* caption;
    const char* tip;
    // The same tip in wide characters, because a tool tip control may ask for its text in either
    // form.
    const wchar_t* wideTip;
};
constexpr TabSpec kTabs[kTabCount] = {
    {"Logging", "Logging", L"Logging"},
    {"Display", "Display Options", L"Display Options"},
    {"Start", "Start With Windows", L"Start With Windows"},
    {kNamesPageTitle, kNamesPageTip, L"Names Of New Plays"},
    {kSendPageTitle, kSendPageTip, L"Send Plays On"},
};

enum : int {
    kTabControl = 100, kLoggingPanel, kDisplayPanel, kStartPanel, kNamesPanel, kSendPanel,
    kTargetFrame = 110, kSecondsLabel, kSecondsButton, kPercentageLabel, kPercentageButton, kTargetSlider, kOnlyTaggedLabel, kOnlyTaggedCheck, kSliderValue,
    kEntriesFrame = 120, kEntriesLabel, kEntriesBox, kEntriesHintLabel,
    kOkButton = IDOK, kCancelButton = IDCANCEL, kApplyButton = 130,
    kStartFrame = 140, kStartCheck, kStartNote,
    kRulesList = 150, kRemoveRule, kRuleProblems, kFirstPresetBox,  // + NamePreset
    kSendOnCheck = 170, kServerLabel, kServerEdit, kTokenLabel, kTokenEdit, kCheckButton, kCheckText,
    kPlayingNowCheck, kSendStatus,
};

// Check's exchange runs in a thread of its own, which may outlive the dialog:
// what it shares with the dialog lives as long as either holds it.
struct TokenCheck {
    std::mutex mutex;
    HWND dialog = nullptr;  // to post the answer to; cleared when the dialog goes
    std::string answer;     // CheckTokenText
    std::atomic<bool> stop{false};
};

// The dialog's own state, made when it opens and freed when it goes.
struct OptionsWindow {
    App* app = nullptr;
    HWND dlg = nullptr;
    HWND tabs = nullptr;
    HWND panels[kTabCount] = {};
    HWND percentageButton = nullptr, secondsButton = nullptr, slider = nullptr, onlyTaggedCheck = nullptr, entriesBox = nullptr;
    HWND sliderValue = nullptr, startCheck = nullptr;
    HWND sliderTip = nullptr;
    HWND rulesList = nullptr, removeRule = nullptr, ruleProblems = nullptr;
    HWND presetBoxes[kNamePresetCount] = {};
    NamesPage names;  // the Names page's rules and changes, written by Apply
    HWND sendOnCheck = nullptr, serverEdit = nullptr, tokenEdit = nullptr, checkButton = nullptr;
    HWND checkText = nullptr, playingNowCheck = nullptr, sendStatus = nullptr;
    SendPage send;  // the Send plays page, written by Apply
    std::shared_ptr<TokenCheck> check;  // the check in flight, if any
};

// Where a control stands: on the dialog, or on the panel of a tab.
enum Parent : int { kOnDialog = -1, kOnLogging = 0, kOnDisplay = 1, kOnStart = 2, kOnNames = 3, kOnSend = 4 };

// Every control below the tabs, in tab order, and the field that keeps the
// ones the dialog reads or sets.
struct ControlSpec {
    Parent parent;
    const char* cls;
    const char* text;
    DWORD style;
    // Measured from the top left corner of the parent, so from the panel for a control on a tab.
    int x, y, w, h;
    int id;
    DWORD exStyle;
    HWND OptionsWindow::*field;
};

constexpr ControlSpec kControls[] = {
    // Tab 1, "Logging".
    {kOnLogging, "BUTTON", "Position To Log Current Track", BS_GROUPBOX, 6, 4, 286, 104, kTargetFrame, 0, nullptr},
    {kOnLogging, "STATIC", "Seconds:", SS_LEFT, 22, 28, 48, 16, kSecondsLabel, 0, nullptr},
    {kOnLogging, "BUTTON", "", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 72, 26, 16, 18, kSecondsButton, 0,
     &OptionsWindow::secondsButton},
    {kOnLogging, "STATIC", "Percentage:", SS_LEFT, 120, 28, 62, 16, kPercentageLabel, 0, nullptr},
    {kOnLogging, "BUTTON", "", BS_AUTORADIOBUTTON, 184, 26, 16, 18, kPercentageButton, 0, &OptionsWindow::percentageButton},
    {kOnLogging, TRACKBAR_CLASSA, "", WS_TABSTOP | WS_GROUP | TBS_AUTOTICKS | TBS_BOTTOM | TBS_TOOLTIPS, 14, 46, 270,
     36, kTargetSlider, 0, &OptionsWindow::slider},
    {kOnLogging, "STATIC", "", SS_RIGHT, 14, 84, 270, 14, kSliderValue, 0, &OptionsWindow::sliderValue},
    {kOnLogging, "STATIC", "Only Log Songs Which Have An ID Tag", SS_LEFT, 16, 114, 140, 30, kOnlyTaggedLabel, 0, nullptr},
    {kOnLogging, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 164, 119, 16, 18, kOnlyTaggedCheck, 0, &OptionsWindow::onlyTaggedCheck},
    // Tab 2, "Display".
    {kOnDisplay, "BUTTON", "Chart Entries", BS_GROUPBOX, 6, 4, 286, 84, kEntriesFrame, 0, nullptr},
    {kOnDisplay, "STATIC", "Number Of Entries To Show In The Chart:", SS_LEFTNOWORDWRAP, 16, 32, 214, 16, kEntriesLabel,
     0, nullptr},
    {kOnDisplay, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, 234, 29, 44, 21, kEntriesBox, WS_EX_CLIENTEDGE,
     &OptionsWindow::entriesBox},
    {kOnDisplay, "STATIC", kEntriesHint, SS_LEFT, 16, 58, 262, 16, kEntriesHintLabel, 0, nullptr},
    // Tab 3, "Start".
    {kOnStart, "BUTTON", "Starting SpinTallies", BS_GROUPBOX, 6, 4, 286, 84, kStartFrame, 0, nullptr},
    {kOnStart, "BUTTON", "Start SpinTallies when Windows starts", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 24, 266, 18,
     kStartCheck, 0, &OptionsWindow::startCheck},
    {kOnStart, "STATIC", "It starts hidden in the tray.", SS_LEFT, 34, 48, 248, 30, kStartNote, 0, nullptr},
    // Tab 4, "Names": the rules of rules.txt, the presets, the lines that are no rule.
    {kOnNames, "LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 4, 286, 64,
     kRulesList, WS_EX_CLIENTEDGE, &OptionsWindow::rulesList},
    {kOnNames, "BUTTON", kRemoveRuleButton, BS_PUSHBUTTON | WS_TABSTOP, 6, 72, 64, 22, kRemoveRule, 0,
     &OptionsWindow::removeRule},
    {kOnNames, "STATIC", "", SS_LEFT | SS_NOPREFIX, 76, 70, 216, 28, kRuleProblems, 0, &OptionsWindow::ruleProblems},
    {kOnNames, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 102, 286, 18, kFirstPresetBox, 0, nullptr},
    {kOnNames, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 122, 286, 18, kFirstPresetBox + 1, 0, nullptr},
    {kOnNames, "BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 142, 286, 18, kFirstPresetBox + 2, 0, nullptr},
    // Tab 5, "Send plays": sending on or off, the server, the token (masked; never shown once kept),
    // Check and its answer, playing now, and how sending stands.
    {kOnSend, "BUTTON", kSendOnBox, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 2, 294, 18, kSendOnCheck, 0,
     &OptionsWindow::sendOnCheck},
    {kOnSend, "STATIC", kSendServerLabel, SS_LEFT, 6, 27, 58, 16, kServerLabel, 0, nullptr},
    {kOnSend, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, 66, 24, 234, 21, kServerEdit, WS_EX_CLIENTEDGE,
     &OptionsWindow::serverEdit},
    {kOnSend, "STATIC", kSendTokenLabel, SS_LEFT, 6, 52, 58, 16, kTokenLabel, 0, nullptr},
    {kOnSend, "EDIT", "", ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, 66, 49, 190, 21, kTokenEdit, WS_EX_CLIENTEDGE,
     &OptionsWindow::tokenEdit},
    {kOnSend, "BUTTON", kSendCheckButton, BS_PUSHBUTTON | WS_TABSTOP, 260, 48, 40, 23, kCheckButton, 0,
     &OptionsWindow::checkButton},
    {kOnSend, "STATIC", "", SS_LEFT | SS_NOPREFIX, 66, 73, 234, 28, kCheckText, 0, &OptionsWindow::checkText},
    {kOnSend, "BUTTON", kSendPlayingNowBox, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 100, 294, 18, kPlayingNowCheck, 0,
     &OptionsWindow::playingNowCheck},
    {kOnSend, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, 6, 120, 294, 50,
     kSendStatus, WS_EX_CLIENTEDGE, &OptionsWindow::sendStatus},
    // Below the tabs.
    {kOnDialog, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 86, 214, 75, 25, kOkButton, 0, nullptr},
    {kOnDialog, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 166, 214, 75, 25, kCancelButton, 0, nullptr},
    {kOnDialog, "BUTTON", "Apply", BS_PUSHBUTTON | WS_TABSTOP, 246, 214, 75, 25, kApplyButton, 0, nullptr},
};

HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }  // a stock object: never freed

HWND Make(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
          DWORD exStyle = 0) {
    HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    // A new control starts with the old system font, so it has to be given one.
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return c;
}

// A panel forwards what its controls report to the dialog.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Controls send these to their direct parent, so without this the dialog would hear nothing
    // from the tabs. The dialog's answer is handed back because the colour messages return the
    // brush to paint with.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

TargetChoice SelectedChoice(const OptionsWindow& w) {
    if (Ticked(w.percentageButton)) return TargetChoice::Percentage;
    if (Ticked(w.secondsButton)) return TargetChoice::Seconds;
    return TargetChoice::None;
}

void SetSliderTip(const OptionsWindow& w, const char* text) {
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    // A tool is found by its window and id together. Both must equal what BuildControls
    // registered: the Logging panel, which is the slider's parent, and the slider's handle.
    ti.hwnd = GetParent(w.slider);
    ti.uId = reinterpret_cast<UINT_PTR>(w.slider);
    ti.lpszText = const_cast<char*>(text);
    SendMessageA(w.sliderTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

// What the slider's value means, beside it.
void ShowSliderValue(const OptionsWindow& w) {
    // The same position reads differently for each target, so the text depends on the checked
    // button as well as on the slider.
    const std::string text =
        SliderValueText(SelectedChoice(w), static_cast<int>(SendMessageA(w.slider, TBM_GETPOS, 0, 0)));
    SetWindowTextA(w.sliderValue, text.c_str());
}

// A target button chosen: the slider takes the button's configuration.
void ConfigureSlider(const OptionsWindow& w, TargetChoice choice) {
    const SliderConfig c = SliderConfigFor(choice);
    // FALSE puts off the redraw until the maximum is set, when the range is complete.
    SendMessageA(w.slider, TBM_SETRANGEMIN, FALSE, c.Minimum);
    if (choice == TargetChoice::Percentage) {
        SendMessageA(w.slider, TBM_SETSELSTART, FALSE, c.SelectionStart);
        SendMessageA(w.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
        SendMessageA(w.slider, TBM_SETRANGEMAX, TRUE, c.Maximum);
    } else {
        SendMessageA(w.slider, TBM_SETSELSTART, FALSE, c.SelectionStart);
        SendMessageA(w.slider, TBM_SETRANGEMAX, TRUE, c.Maximum);
        SendMessageA(w.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
    }
    // The slider holds its value within its new range. Marks and thumb are
    // placed afresh for the new range (some slider versions keep the old ones).
    const int pos = ClampToSlider(c, static_cast<int>(SendMessageA(w.slider, TBM_GETPOS, 0, 0)));
    // Sent again because the tick marks are laid out for the range in force when this arrives, and
    // the range has changed since.
    SendMessageA(w.slider, TBM_SETTICFREQ, static_cast<WPARAM>(c.TickFrequency), 0);
    // Moves the thumb one step away and back, so that the second call is a real change. A position
    // of 50 goes to 49 and returns; at the minimum the step goes up instead, which keeps it in the
    // range.
    SendMessageA(w.slider, TBM_SETPOS, FALSE, pos == c.Minimum ? pos + 1 : pos - 1);
    SendMessageA(w.slider, TBM_SETPOS, TRUE, pos);
    InvalidateRect(w.slider, nullptr, TRUE);
    SetSliderTip(w, c.ToolTip);
    ShowSliderValue(w);
}

// A tab chosen: the selected tab's panel shown and enabled, the others hidden.
void ShowPanelOfTab(const OptionsWindow& w) {
    // With no tab selected this is -1, which matches no panel and hides them all.
    const int selected = static_cast<int>(SendMessageA(w.tabs, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < kTabCount; ++i) {
        ShowWindow(w.panels[i], i == selected ? SW_SHOW : SW_HIDE);
        EnableWindow(w.panels[i], i == selected);
    }
}

std::string WindowText(HWND h) {
    const int n = GetWindowTextLengthA(h);
    // Room for the closing null that GetWindowTextA writes; the resize below takes it off again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// The entries box, at each change: it keeps only what DigitsOnly lets through.
void FilterEntries(const OptionsWindow& w) {
    const std::string text = WindowText(w.entriesBox);
    const std::string filtered = DigitsOnly(3, text);
    // Ends the recursion: setting the text below sends EN_CHANGE, which calls this function again,
    // and that inner call finds nothing left to filter. It also leaves the caret alone while the
    // input is fine.
    if (filtered == text) return;
    SetWindowTextA(w.entriesBox, filtered.c_str());  // changes again, settles
    const int end = GetWindowTextLengthA(w.entriesBox);
    // Setting the text put the caret at the start. An empty selection at the end puts it behind
    // the last character, where typing goes on.
    SendMessageA(w.entriesBox, EM_SETSEL, static_cast<WPARAM>(end), end);
}

// The Names page as its changes leave it: the rules numbered as Apply will
// write them, the presets' boxes, the file's lines that are no rule.
void ShowNames(const OptionsWindow& w) {
    // Kept before the list is emptied, since that loses the selection.
    const int selected = static_cast<int>(SendMessageW(w.rulesList, LB_GETCURSEL, 0, 0));
    SendMessageW(w.rulesList, LB_RESETCONTENT, 0, 0);
    const std::vector<NamesPageLine> lines = NamesPageLines(w.names);
    for (const NamesPageLine& line : lines) {
        SendMessageW(w.rulesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(line.text).c_str()));
    }
    // This line is a notice and not a rule. The count below comes from lines, so the notice can be
    // neither selected again here nor removed.
    if (lines.empty()) SendMessageW(w.rulesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(kNoRulesLine).c_str()));
    // A list box does not measure its strings, so it needs a width in pixels before it can scroll
    // sideways.
    SendMessageW(w.rulesList, LB_SETHORIZONTALEXTENT, 1200, 0);
    const int count = static_cast<int>(lines.size());
    // Keeps the place in the list after a removal. If the last of 5 rules, index 4, was removed, 4
    // are left and min(4, 3) selects index 3.
    if (selected >= 0 && count > 0) SendMessageW(w.rulesList, LB_SETCURSEL, static_cast<WPARAM>(std::min(selected, count - 1)), 0);
    EnableWindow(w.removeRule, count > 0 && SendMessageW(w.rulesList, LB_GETCURSEL, 0, 0) >= 0);
    for (size_t p = 0; p < kNamePresetCount; ++p) {
        // Sets the boxes from the page and not from the click, so they agree with the rules even
        // after a rule was removed by hand. BM_SETCHECK sends no BN_CLICKED, so this starts no new
        // round.
        SendMessageW(w.presetBoxes[p], BM_SETCHECK,
                     PresetTicked(w.names, static_cast<NamePreset>(p)) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    std::string problems;
    // The line break goes in front of every entry but the first, so two problems become two lines
    // with no empty one after them.
    for (const std::string& p : NamesPageProblems(w.names)) problems += (problems.empty() ? "" : "\n") + p;
    SetWindowTextW(w.ruleProblems, WideOf(problems).c_str());
}


// How the sender's last pass ended, then how sending stands.
void ShowSendStatus(const OptionsWindow& w) {
    std::string text;
    for (const std::string& line : SendStatusBoxLines(w.send.status, w.app->sending.last)) {
        text += (text.empty() ? "" : "\r\n") + line;
    }
    SetWindowTextW(w.sendStatus, WideOf(text).c_str());
}

// The Send plays page as read or applied: the token box empty, saying so when
// a token is kept.
void ShowSendPage(const OptionsWindow& w) {
    SendMessageW(w.sendOnCheck, BM_SETCHECK, w.send.enabled ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextW(w.serverEdit, WideOf(w.send.server).c_str());
    SetWindowTextW(w.tokenEdit, L"");
    const std::wstring cue = w.send.tokenKept ? WideOf(kSendTokenKept) : std::wstring();
    SendMessageW(w.tokenEdit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.c_str()));
    SendMessageW(w.playingNowCheck, BM_SETCHECK, w.send.playingNow ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowSendStatus(w);
}

// What the page's controls hold, into the page.
void ReadSendControls(OptionsWindow& w) {
    w.send.enabled = Ticked(w.sendOnCheck);
    w.send.server = TextOf(w.serverEdit);
    w.send.typedToken = TextOf(w.tokenEdit);
    w.send.playingNow = Ticked(w.playingNowCheck);
}

// Check: whose token it is, asked in a thread of its own; the dialog goes on
// meanwhile and takes the answer when it is posted back (kMsgTokenChecked).
void StartTokenCheck(OptionsWindow& w) {
    if (w.check) return;  // one at a time
    ReadSendControls(w);
    std::string problem;
    std::optional<HttpRequest> request = CheckTokenRequest(w.send, w.app->state.data.folder, w.app->files, problem);
    if (!request) {
        SetWindowTextW(w.checkText, WideOf(problem).c_str());
        return;
    }
    auto check = std::make_shared<TokenCheck>();
    check->dialog = w.dlg;
    try {
        std::thread([check, request = std::move(*request)]() mutable {
            request.stop = &check->stop;
            std::string answer;
            try {
                answer = CheckTokenText(MakeSendClient()->Exchange(request));
            } catch (const std::exception& e) {
                answer = e.what();
            }
            std::lock_guard<std::mutex> lock(check->mutex);
            check->answer = std::move(answer);
            if (check->dialog) PostMessageW(check->dialog, kMsgTokenChecked, 0, 0);
        }).detach();
    } catch (const std::exception& e) {
        SetWindowTextW(w.checkText, WideOf(e.what()).c_str());
        return;
    }
    w.check = std::move(check);
    EnableWindow(w.checkButton, FALSE);
    SetWindowTextW(w.checkText, WideOf(kSendChecking).c_str());
}

void TakeTokenCheck(OptionsWindow& w) {
    if (!w.check) return;
    std::string answer;
    {
        std::lock_guard<std::mutex> lock(w.check->mutex);
        answer = w.check->answer;
    }
    w.check.reset();
    EnableWindow(w.checkButton, TRUE);
    SetWindowTextW(w.checkText, WideOf(answer).c_str());
}

// The dialog goes: a check in flight posts to no one and gives up soon.
void LetGoOfTokenCheck(OptionsWindow& w) {
    if (!w.check) return;
    std::lock_guard<std::mutex> lock(w.check->mutex);
    w.check->dialog = nullptr;
    w.check->stop = true;
}

// Apply: prefs.dat first; once it holds them, the settings, the play in
// progress and the chart. A failed save changes nothing and says so.
bool Apply(OptionsWindow& w) {
    App& app = *w.app;
    OptionsInput input;
    input.Choice = SelectedChoice(w);
    input.SliderValue = static_cast<int>(SendMessageA(w.slider, TBM_GETPOS, 0, 0));
    input.LogChecked = Ticked(w.onlyTaggedCheck);
    input.EntriesText = WindowText(w.entriesBox);
    const ApplyOutcome outcome = SaveThenApplyOptions(app.state, input, app.files);
    if (!outcome.saved) {
        ShowFailure(w.dlg, outcome.message);
        return false;
    }
    NoteSaveSucceeded(app.tickFailures);
    const std::string startProblem =
        SetStartWithWindows(Ticked(w.startCheck));
    if (!startProblem.empty()) {
        ShowFailure(w.dlg, startProblem);
        return false;
    }
    const std::optional<std::string> rulesProblem = ApplyNamesPage(w.names, app.state, app.files);
    ShowNames(w);
    if (rulesProblem) {
        ShowFailure(w.dlg, *rulesProblem);
        return false;
    }
    // The Send plays page: send.conf and the token file; on a failure the page
    // keeps what was typed, to be applied again.
    ReadSendControls(w);
    if (const std::optional<std::string> sendProblem = ApplySendPage(w.send, app.state.data.folder, app.files)) {
        ShowFailure(w.dlg, *sendProblem);
        return false;
    }
    ShowSendPage(w);
    WakeSender(app);
    if (outcome.entriesText) SetWindowTextA(w.entriesBox, outcome.entriesText->c_str());
    if (outcome.refreshChart) {
        try {
            RefreshChart(app.state, app.list.chart);
            app.list.chart.Refresh();
        } catch (const std::exception& e) {
            ShowFailure(w.dlg, e.what());
            return false;
        }
    }
    return true;
}

void BuildControls(OptionsWindow& w, HWND dlg) {
    w.dlg = dlg;
    w.tabs = Make(dlg, WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP | TCS_TOOLTIPS, 8, 8, 314, 196, kTabControl);
    for (int i = 0; i < kTabCount; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kTabs[i].caption);
        SendMessageA(w.tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT area{0, 0, 314, 196};
    // Shrinks the control's outer rectangle to the area inside the tabs. It has to follow the
    // inserting of the tabs, whose row takes part of the height.
    SendMessageA(w.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const HINSTANCE instance = w.app->instance;
    for (int i = 0; i < kTabCount; ++i) {
        w.panels[i] = CreateWindowExA(WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_CLIPSIBLINGS,
                                      8 + area.left, 8 + area.top, area.right - area.left, area.bottom - area.top,
                                      dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLoggingPanel + i)), instance,
                                      nullptr);
        // Puts the panel above the tab control, its sibling, which would otherwise cover it.
        SetWindowPos(w.panels[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // The panels must exist by now, since they are the parents of most rows.
    for (const ControlSpec& c : kControls) {
        HWND parent = c.parent == kOnDialog ? dlg : w.panels[c.parent];
        HWND made = Make(parent, c.cls, c.text, c.style, c.x, c.y, c.w, c.h, c.id, c.exStyle);
        if (c.field) w.*c.field = made;
        // The preset's number is the id's distance from the first box, so id 155 is preset 2. A
        // further preset needs its own row in kControls, or its place in presetBoxes stays null.
        if (c.id >= kFirstPresetBox && c.id < kFirstPresetBox + static_cast<int>(kNamePresetCount)) {
            const auto preset = static_cast<NamePreset>(c.id - kFirstPresetBox);
            w.presetBoxes[c.id - kFirstPresetBox] = made;
            SetWindowTextW(made, WideOf(PresetBoxCaption(preset)).c_str());
        }
    }

    // The slider's tool tip.
    w.sliderTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dlg, nullptr, instance, nullptr);
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    // The id is a window handle, and the tip watches the slider's mouse messages by itself, so
    // nobody has to pass them on. The text comes later, through SetSliderTip.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = w.panels[kOnLogging];
    ti.uId = reinterpret_cast<UINT_PTR>(w.slider);
    ti.lpszText = const_cast<char*>("");
    SendMessageA(w.sliderTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Opening: the controls from the settings, the dialog centred on the screen.
void LoadFromSettings(OptionsWindow& w) {
    App& app = *w.app;
    const OptionsView v = OptionsViewFromSettings(app.state.settings);
    ConfigureSlider(w, TargetChoice::None);
    if (v.Choice == TargetChoice::Percentage) {
        SendMessageA(w.percentageButton, BM_SETCHECK, BST_CHECKED, 0);
        ConfigureSlider(w, TargetChoice::Percentage);
    } else if (v.Choice == TargetChoice::Seconds) {
        SendMessageA(w.secondsButton, BM_SETCHECK, BST_CHECKED, 0);
        ConfigureSlider(w, TargetChoice::Seconds);
    }
    SendMessageA(w.slider, TBM_SETPOS, TRUE, v.SliderValue);
    ShowSliderValue(w);
    SendMessageA(w.startCheck, BM_SETCHECK, StartsWithWindows() ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(w.onlyTaggedCheck, BM_SETCHECK, v.LogChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextA(w.entriesBox, std::to_string(app.state.settings.Entries).c_str());
    w.names = ReadNamesPage(app.state, app.files);
    ShowNames(w);
    w.send = ReadSendPage(app.state.data.folder, app.files);
    ShowSendPage(w);
    SendMessageA(w.tabs, TCM_SETCURSEL, 0, 0);
    ShowPanelOfTab(w);
}

void SelectTab(const OptionsWindow& w, int index) {
    // Selecting a tab from code sends no TCN_SELCHANGE, so the panel must be switched here.
    SendMessageA(w.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowPanelOfTab(w);
}

LRESULT CALLBACK OptionsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    OptionsWindow* found = OwnedStateOf<OptionsWindow, App>(hwnd, msg, lParam);
    if (!found) return DefWindowProcA(hwnd, msg, wParam, lParam);
    OptionsWindow& w = *found;
    switch (msg) {
    case WM_CREATE:
        BuildControls(w, hwnd);
        LoadFromSettings(w);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kPercentageButton && code == BN_CLICKED) ConfigureSlider(w, TargetChoice::Percentage);
        else if (id == kSecondsButton && code == BN_CLICKED) ConfigureSlider(w, TargetChoice::Seconds);
        else if (id == kEntriesBox && code == EN_CHANGE) FilterEntries(w);
        else if (id == kApplyButton && code == BN_CLICKED) Apply(w);
        else if (id == kRulesList && code == LBN_SELCHANGE) {
            EnableWindow(w.removeRule, !NamesPageLines(w.names).empty());
        }
        else if (id == kRemoveRule && code == BN_CLICKED) {
            const int selected = static_cast<int>(SendMessageW(w.rulesList, LB_GETCURSEL, 0, 0));
            if (selected >= 0) RemoveNamesPageLine(w.names, static_cast<size_t>(selected));
            ShowNames(w);
        } else if (id >= kFirstPresetBox && id < kFirstPresetBox + static_cast<int>(kNamePresetCount) &&
                   code == BN_CLICKED) {
            const size_t p = static_cast<size_t>(id - kFirstPresetBox);
            TickPreset(w.names, static_cast<NamePreset>(p), Ticked(w.presetBoxes[p]));
            ShowNames(w);
        }
        else if (id == kCheckButton && code == BN_CLICKED) StartTokenCheck(w);
        else if (id == kOkButton && code == BN_CLICKED) {
            if (Apply(w)) DestroyWindow(hwnd);
        } else if (id == kCancelButton && code == BN_CLICKED) DestroyWindow(hwnd);
        return 0;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == w.slider) ShowSliderValue(w);
        return 0;
    case kMsgTokenChecked:
        TakeTokenCheck(w);
        return 0;
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->hwndFrom == w.tabs && nm->code == TCN_SELCHANGE) {
            ShowPanelOfTab(w);
            return 0;
        }
        // The tabs' tool tips.
        const bool tabTip = nm->hwndFrom == reinterpret_cast<HWND>(SendMessageA(w.tabs, TCM_GETTOOLTIPS, 0, 0)) &&
                            nm->idFrom < static_cast<UINT_PTR>(kTabCount);
        if (tabTip && nm->code == TTN_GETDISPINFOA) {
            reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = const_cast<char*>(kTabs[nm->idFrom].tip);
            return 0;
        }
        if (tabTip && nm->code == TTN_GETDISPINFOW) {
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(kTabs[nm->idFrom].wideTip);
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);  // the close box is Cancel
        return 0;
    case WM_DESTROY:
        LetGoOfTokenCheck(w);
        if (w.app->options == hwnd) w.app->options = nullptr;
        return 0;
    case WM_NCDESTROY:
        FreeOwnedState<OptionsWindow>(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterOptionsClasses(HINSTANCE instance) {
    // The panel class is needed as soon as an options window is created, so both must succeed.
    return RegisterWindowClass(instance, OptionsProc, kOptionsClass) &&
           RegisterWindowClass(instance, PanelProc, kPanelClass);
}

void ShowOptionsDialog(App& app) {
    // Nothing is left to set up after this call, because OptionsProc fills the window during
    // WM_CREATE.
    OpenDialog(app.options, app.instance, kOptionsClass, kOptionsTitle, kClientWidth, kClientHeight,
               WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, &app);
}

void CloseOptionsDialog(App& app) {
    if (app.options) DestroyWindow(app.options);
    app.options = nullptr;
}

void RefreshSendStatus(App& app) {
    if (!app.options) return;
    auto* w = reinterpret_cast<OptionsWindow*>(GetWindowLongPtrA(app.options, GWLP_USERDATA));
    if (!w) return;
    if (app.sending.last) TakeStatusOfPass(w->send.status, *app.sending.last);  // read in the sender's thread
    ShowSendStatus(*w);
}

// The dialog sees key presses before its controls: Ctrl+Tab moves to the next
// tab; everything else goes through the usual dialog keys.
bool OptionsDialogMessage(App& app, MSG& msg) {
    // True means the message has been dealt with and must not be dispatched again; false leaves it
    // to the caller.
    if (!app.options) return false;
    // IsChild also finds the controls on the panels, which are children of children.
    if (msg.hwnd != app.options && !IsChild(app.options, msg.hwnd)) return false;
    if (msg.message == WM_KEYDOWN &&
        IsTabCycleKey(msg.wParam == VK_TAB, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                      GetKeyState(VK_MENU) < 0)) {
        const auto& w = *reinterpret_cast<const OptionsWindow*>(GetWindowLongPtrA(app.options, GWLP_USERDATA));
        // NextTab counts tabs from 1 and the tab control from 0. Index 0 goes in as 1, and an
        // answer of 2 selects index 1.
        const int current = static_cast<int>(SendMessageA(w.tabs, TCM_GETCURSEL, 0, 0)) + 1;
        SelectTab(w, NextTab(current, kTabCount) - 1);
        return true;
    }
    return IsDialogMessageA(app.options, &msg) != 0;
}

}  // namespace spintallies::win32

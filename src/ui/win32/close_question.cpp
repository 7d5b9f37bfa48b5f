// The close mark asks before it ends the program (ui/model/close_mark.h): a
// task dialog with "Exit", "Keep counting in the tray" and "Don't ask again".
// The answer not to be asked again is kept in the user's own key,
// HKEY_CURRENT_USER\Software\SpinTallies, value CloseMark (a DWORD).

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app.h"
#include "core/name_storage.h"
#include "ui/model/close_mark.h"

namespace spintallies::win32 {
namespace {

constexpr const char* kSettingsKey = "Software\\SpinTallies";
constexpr const char* kCloseMarkValue = "CloseMark";
constexpr int kExitId = 100, kKeepId = 101;

std::wstring Wide(const char* utf8) {
    const std::u16string wide = NameToUtf16(NameFromUtf8(utf8));
    return std::wstring(wide.begin(), wide.end());
}

CloseHabit StoredHabit() {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, kCloseMarkValue, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return CloseHabit::Ask;
    }
    return CloseHabitOf(static_cast<int>(value));
}

// Kept when it can be; when it cannot, the question simply comes again.
void StoreHabit(CloseHabit habit) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    const DWORD value = static_cast<DWORD>(habit);
    RegSetValueExA(key, kCloseMarkValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

}  // namespace

void CloseMarkClicked(App& app) {
    switch (StoredHabit()) {
    case CloseHabit::Exit: ExitProgram(app);
    case CloseHabit::KeepInTray: HideToTray(app); return;
    case CloseHabit::Ask: break;
    }
    const std::wstring title = L"SpinTallies", question = Wide(kCloseQuestion), exitText = Wide(kCloseExitButton),
                       keepText = Wide(kCloseKeepButton), dontAsk = Wide(kCloseDontAsk);
    const TASKDIALOG_BUTTON buttons[] = {{kExitId, exitText.c_str()}, {kKeepId, keepText.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = app.main;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = question.c_str();
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = kKeepId;
    config.pszVerificationText = dontAsk.c_str();
    int chosen = 0;
    BOOL dontAskAgain = FALSE;
    // The ticks go on meanwhile: the dialog's own loop hands the timer on.
    if (FAILED(TaskDialogIndirect(&config, &chosen, nullptr, &dontAskAgain))) return;
    const CloseAnswer answer = AnswerCloseQuestion(chosen == kExitId, dontAskAgain != FALSE);
    if (answer.habit != CloseHabit::Ask) StoreHabit(answer.habit);
    if (answer.exit) ExitProgram(app);
    HideToTray(app);
}

}  // namespace spintallies::win32

#include "start_with_windows.h"

#include <windows.h>

namespace spintallies::win32 {

namespace {

std::string SystemMessage(LSTATUS code) {
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                   text, sizeof text, nullptr);
    std::string reason = text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

}  // namespace

bool StartsWithWindows() {
    DWORD size = 0;
    return RegGetValueA(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
           ERROR_SUCCESS;
}

std::string SetStartWithWindows(bool on) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return "The list of programs that start with Windows cannot be changed (" + SystemMessage(status) + ").";
    if (on) {
        // Written again each time, so the value starts this copy of the program.
        char path[MAX_PATH * 2] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        const std::string command = "\"" + std::string(path, length) + "\"";
        status = RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>(command.size() + 1));
    } else {
        status = RegDeleteValueA(key, kRunValueName);
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "SpinTallies cannot be " + std::string(on ? "added to" : "removed from") +
                                        " the programs that start with Windows (" + SystemMessage(status) + ").";
    return "";
}

}  // namespace spintallies::win32

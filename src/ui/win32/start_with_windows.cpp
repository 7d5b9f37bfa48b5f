/*
 * Reads, writes and deletes one string value in the registry. Nothing is cached, so each call sees
 * the registry as it stands, and a failed write comes back as a sentence holding the system's
 * error text.
 */
#include "start_with_windows.h"

#include <windows.h>

#include "core/errors.h"

namespace spintallies::win32 {

bool StartsWithWindows() {
    DWORD size = 0;
    // With no data buffer, only presence and type are tested: a missing value, or one that is not
    // a string, reads as off.
    return RegGetValueA(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
           ERROR_SUCCESS;
}

std::string SetStartWithWindows(bool on) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return "The list of programs that start with Windows cannot be changed (" +
               WindowsErrorText(static_cast<unsigned long>(status)) + ").";
    }
    if (on) {
        // Written again each time, so the value starts this copy of the program.
        char path[MAX_PATH * 2] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        // The quotes keep a path with spaces in one piece when Windows runs the command.
        const std::string command = "\"" + std::string(path, length) + "\"";
        status = RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>(command.size() + 1));
    } else {
        status = RegDeleteValueA(key, kRunValueName);
        // A value already absent is the state asked for, so switching off twice succeeds.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return "SpinTallies cannot be " + std::string(on ? "added to" : "removed from") +
               " the programs that start with Windows (" + WindowsErrorText(static_cast<unsigned long>(status)) + ").";
    }
    return "";
}

}  // namespace spintallies::win32

// Starting SpinTallies with Windows: a value named "SpinTallies" in the
// user's Run key (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run)
// that starts this copy of the program. Only the user's own key is touched.
#pragma once

#include <string>

namespace spintallies::win32 {

// The Run key, below HKEY_CURRENT_USER, and the name of our value in it.
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValueName = "SpinTallies";

// True when the Run key names SpinTallies.
bool StartsWithWindows();

// Writes the value (the quoted path of this program) or removes it. Returns
// the reason in words when the key cannot be changed; empty when it was.
std::string SetStartWithWindows(bool on);

}  // namespace spintallies::win32

// prefs.dat: four quoted lines, each a double quote, the key, the value, a
// double quote, CR LF: "Target=" and "Entries=" with a two-byte PackedCount,
// "TargetType=" and "IDchklog=" in decimal digits.
#pragma once

#include <string>
#include <string_view>

#include "core/data_files.h"
#include "core/file_io.h"
#include "prefs/settings.h"

namespace spintallies {

// True when the settings can be written: Target and Entries within 0 to
// 32,639. The unit and the counting rule are written as their numbers, 0 to
// 255 (a file gives them one digit).
bool PrefsCanBeSaved(const Settings& settings);

// The exact bytes of prefs.dat. Throws SpinTalliesError (Overflow, naming
// prefs.dat) when a value is outside what the file can hold.
std::string FormatPrefs(const Settings& settings);

// The settings a prefs.dat holds: the defaults, overwritten by every key found
// anywhere in the bytes (the last occurrence wins). Throws SpinTalliesError
// naming the file: Conversion when "IDchklog=" or "TargetType=" is not
// followed by a digit, Overflow for a file over 32,767 bytes or a count past 32,767.
Settings ParsePrefs(std::string_view bytes, const std::string& fileName = kPrefsFileName);

// Replaces `settings` with what the file at `path` holds; on any error the
// settings are left as they were.
void LoadPrefs(Settings& settings, const std::string& path, FileSystem& files);

// Writes the settings to `path` in one step. Values the file cannot hold are
// refused before anything is written; on any failure the old file stays.
void SavePrefs(const Settings& settings, const std::string& path, FileSystem& files);

}  // namespace spintallies

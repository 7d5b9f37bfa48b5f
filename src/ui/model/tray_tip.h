// The tray icon's tip: the program's name, and what the person should know
// about the counting right now.
#pragma once

#include <string>

namespace spintallies {

// "SpinTallies", with " - not saved" while counted plays wait to be written to
// local.dat, and " - Not counted: no tags" while a song plays that is passed
// over because only tagged songs are counted. Plain ASCII, short enough for
// the oldest tray tip (63 characters).
std::string TrayTipText(bool notSaved, bool notCountedNoTags);

}  // namespace spintallies

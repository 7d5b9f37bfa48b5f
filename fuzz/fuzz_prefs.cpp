// Loading prefs.dat from any bytes: it either sets the settings or raises the
// program's own error, and leaves the settings alone then.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "fuzz_support.h"
#include "prefs/prefs_file.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::OneFileSystem files;
    files.name = "prefs.dat";
    files.bytes.assign(reinterpret_cast<const char*>(data), size);
    Settings settings;
    settings.Entries = 7;
    try {
        LoadPrefs(settings, "prefs.dat", files);
    } catch (const SpinTalliesError&) {
        fuzz::Require(settings.Entries == 7, "a refused file leaves the settings");
    }
    return 0;
}

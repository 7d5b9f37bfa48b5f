// Reading the Linux program's players.conf from any bytes: it never fails,
// and what it reads is written back so that it reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "player/mpris/player_choices.h"

using namespace spintallies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PlayerChoices choices = ParsePlayerChoices(bytes);
    const std::string written = FormatPlayerChoices(choices);
    const PlayerChoices again = ParsePlayerChoices(written);
    fuzz::Require(again.entries.size() == choices.entries.size(), "a written file reads back whole");
    for (size_t i = 0; i < choices.entries.size(); ++i) {
        fuzz::Require(again.entries[i].key == choices.entries[i].key, "keys read back");
        fuzz::Require(again.entries[i].counts == choices.entries[i].counts, "choices read back");
        fuzz::Require(PlayerCounts(choices, choices.entries[i].key, "", "") == choices.entries[i].counts,
                      "a saved choice decides");
    }
    (void)IsWebBrowser(bytes, bytes, bytes);
    (void)PlayerKeyOfBusName(bytes);
    return 0;
}

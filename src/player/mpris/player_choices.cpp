/*
 * Decides which players count and converts the saved choices to and from text. A bus name is first
 * cut down to a key; a saved choice for that key settles the matter, and otherwise the browser
 * test on key, desktop entry and identity does. Parsing and formatting share one line layout, so a
 * change to one must be matched in the other.
 */
#include "player/mpris/player_choices.h"

#include <array>
#include <string_view>

namespace spintallies {

namespace {

constexpr std::string_view kPrefix = "org.mpris.MediaPlayer2.";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Expects lower-cased text: a capital letter would count as a separator and split the word.
bool IsWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The words of a lower-cased text: runs of letters and digits.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (IsWordChar(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A text names a browser when one of its words is a browser's name, or it
// speaks of a browser at all ("plasma-browser-integration", "brave-browser").
bool NamesBrowser(const std::string& text) {
    static constexpr std::array<std::string_view, 9> kBrowsers = {
        "firefox", "chromium", "chrome", "brave", "vivaldi", "opera", "edge", "msedge", "browser"};
    // Whole words are compared, not parts of them: "brave-browser" gives "brave" and "browser" and
    // matches, while "knowledge" does not match "edge".
    for (const std::string& word : Words(Lower(text))) {
        for (std::string_view browser : kBrowsers) {
            if (word == browser) return true;
        }
    }
    return false;
}

// What a bus name's element is made of.
bool IsKey(const std::string& key) {
    // Tabs and line breaks are refused along with the rest, so an accepted key cannot upset the
    // line layout it is saved in.
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

// A line break inside a name would otherwise end its line early, and the remainder would be read
// as a line of its own.
std::string Flatten(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

}  // namespace

std::string PlayerKeyOfBusName(const std::string& busName) {
    // The "<=" also turns away the bare prefix with nothing after it, which would leave no key.
    if (busName.size() <= kPrefix.size() || busName.compare(0, kPrefix.size(), kPrefix) != 0) return "";
    std::string rest = busName.substr(kPrefix.size());
    const size_t dot = rest.find('.');
    if (dot != std::string::npos) rest.resize(dot);
    return rest;
}

bool IsWebBrowser(const std::string& key, const std::string& desktopEntry, const std::string& identity) {
    return NamesBrowser(key) || NamesBrowser(desktopEntry) || NamesBrowser(identity);
}

// The pointer leads into choices.entries, so it holds only until that vector grows, is replaced or
// is destroyed.
const PlayerChoice* FindPlayerChoice(const PlayerChoices& choices, const std::string& key) {
    for (const PlayerChoice& c : choices.entries) {
        if (c.key == key) return &c;
    }
    return nullptr;
}

bool PlayerCounts(const PlayerChoices& choices, const std::string& key, const std::string& desktopEntry,
                  const std::string& identity) {
    // Looked up before the browser test, so a browser saved as "count" does count.
    if (const PlayerChoice* c = FindPlayerChoice(choices, key)) return c->counts;
    return !IsWebBrowser(key, desktopEntry, identity);
}

PlayerChoices ParsePlayerChoices(const std::string& bytes) {
    PlayerChoices choices;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // Moved on before the checks below, so that a line passed over by "continue" is not read
        // again. For a last line without "\n" this goes past the end and stops the loop.
        start = end + 1;
        // Accepts lines ending in "\r\n"; the "\r" would otherwise stick to the name, or to a key
        // without a name and make IsKey refuse it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string word = line.substr(0, tab);
        if (word != "count" && word != "skip") continue;
        std::string key = line.substr(tab + 1);
        std::string name;
        const size_t tab2 = key.find('\t');
        // The name runs to the end of the line, further tabs included. Without a second tab it
        // stays empty and the key is the whole rest.
        if (tab2 != std::string::npos) {
            name = key.substr(tab2 + 1);
            key.resize(tab2);
        }
        // The search covers the entries read so far, so the first line for a key wins over later
        // ones.
        if (!IsKey(key) || FindPlayerChoice(choices, key)) continue;
        choices.entries.push_back({key, name, word == "count"});
    }
    return choices;
}

std::string FormatPlayerChoices(const PlayerChoices& choices) {
    std::string out;
    for (const PlayerChoice& c : choices.entries) {
        out += c.counts ? "count\t" : "skip\t";
        // The key is written as it stands. One that IsKey refuses would be passed over at the next
        // reading, and its choice lost.
        out += c.key;
        // An empty name leaves out its tab too, and reads back as empty.
        if (!c.shownName.empty()) out += "\t" + Flatten(c.shownName);
        out += "\n";
    }
    return out;
}

}  // namespace spintallies

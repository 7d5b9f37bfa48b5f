/*
 * Streams one array of a JSON document through the library's parser callback and converts members
 * of the parsed elements for the readers. ForEachJsonElement hands over each element once it is
 * complete, then drops it from the tree; what the library refuses goes to ThrowBadJson, which
 * finds the line with LineOfOffset when the caller gave no place. The accessors report a missing
 * or mistyped value through their result, so the caller chooses between skipping and refusing.
 */
#include "import/json_support.h"

#include <vector>

#include "import/reader_support.h"

namespace spintallies {

using nlohmann::json;

uint32_t LineOfOffset(std::string_view text, size_t offset) {
    uint32_t line = 1;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) line += text[i] == '\n';
    return line;
}

void ThrowBadJson(const json::exception& e, std::string_view text, const std::string& fileName,
                  const std::string& where) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the reason;
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'" -> the words after the bracket
    const size_t colon = what.find(": ");
    if (colon != std::string::npos) {
        what = what.substr(colon + 2);
    } else if (const size_t bracket = what.find("] "); bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    std::string at = where;
    if (at.empty()) {
        if (const auto* syntax = dynamic_cast<const json::parse_error*>(&e)) {
            at = LineAt(LineOfOffset(text, syntax->byte == 0 ? 0 : syntax->byte - 1));
        }
    }
    ThrowBadInput(fileName, at, "not valid JSON (" + what + ")");
}

std::optional<uint32_t> ForEachJsonElement(
    std::string_view text, const std::string& fileName, const std::string& key,
    const std::function<void(const json& element, uint32_t number)>& element) {
    text = WithoutBom(text);
    struct Frame {
        bool target;  // this container is the array whose elements are wanted
    };
    std::vector<Frame> stack;
    std::string rootKey;
    uint32_t count = 0;
    bool found = false;
    auto callback = [&](int, json::parse_event_t event, json& parsed) -> bool {
        switch (event) {
            case json::parse_event_t::key:
                if (stack.size() == 1) rootKey = parsed.get<std::string>();
                return true;
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start: {
                const bool isArray = event == json::parse_event_t::array_start;
                // The stack's size before the push is the depth: 0 for the document, 1 for its
                // direct child. The !key.empty() test matters for [[1]] with an empty key: rootKey
                // is empty too, so without it the inner array would also count as wanted.
                const bool target = isArray && ((stack.empty() && key.empty()) ||
                                                 (stack.size() == 1 && !key.empty() && rootKey == key));
                // Only the document itself, the wanted array, its elements and
                // the object holding the array are kept while parsing.
                found = found || target;
                stack.push_back(Frame{target});
                return true;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                stack.pop_back();
                // After the pop the top of the stack is the parent, so an array nested inside an
                // element is not taken for an element itself. Returning false discards the element
                // after the call.
                if (!stack.empty() && stack.back().target) {
                    element(parsed, ++count);
                    return false;
                }
                return true;
            case json::parse_event_t::value:
                if (!stack.empty() && stack.back().target) {
                    element(parsed, ++count);
                    return false;
                }
                return true;
        }
        return true;
    };
    try {
        const json discarded = json::parse(text.begin(), text.end(), callback);
        (void)discarded;
    } catch (const json::exception& e) {
        ThrowBadJson(e, text, fileName, "");
    }
    // An empty array gives 0, not nullopt.
    if (!found) return std::nullopt;
    return count;
}

std::optional<std::string> StringMember(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> NumberMember(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

bool JsonUnixSecondsToMs(const json& value, int64_t& ms) {
    // Unsigned values are tested first because one above the int64_t range would turn negative if
    // read as signed. The range is checked in seconds, before the multiplication, which then
    // cannot overflow.
    if (value.is_number_unsigned()) {
        const uint64_t seconds = value.get<uint64_t>();
        if (seconds > static_cast<uint64_t>(kLastPlayMs / 1000)) return false;
        ms = static_cast<int64_t>(seconds) * 1000;
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t seconds = value.get<int64_t>();
        if (seconds < kFirstPlayMs / 1000 || seconds > kLastPlayMs / 1000) return false;
        ms = seconds * 1000;
        return true;
    }
    if (value.is_number_float()) return UnixSecondsToMs(value.get<double>(), ms);
    return false;
}

}  // namespace spintallies

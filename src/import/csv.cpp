/*
 * Splits a text into records of fields one call at a time, and quotes single fields for writing.
 * The reader carries its place in pos and the line count in nextLine from call to call, so a line
 * break inside quotes still counts towards the line where the next record begins. A malformed
 * record still moves pos forward, which lets the caller go on to the next.
 */
#include "import/csv.h"

namespace spintallies {

// An empty line is a record with one empty field.
bool CsvReader::Next(std::vector<std::string>& fields, std::string& problem) {
    problem.clear();
    if (pos >= text.size()) {
        fields.clear();
        return false;
    }
    line = nextLine;
    const size_t n = text.size();
    // The strings of the previous record are reused, so a long file costs few
    // allocations.
    size_t used = 0;
    // The reference holds only until the next call, as emplace_back may move the strings.
    auto nextField = [&]() -> std::string& {
        if (used == fields.size()) fields.emplace_back();
        std::string& f = fields[used++];
        f.clear();
        return f;
    };
    while (true) {
        std::string& field = nextField();
        if (pos < n && text[pos] == '"') {
            ++pos;
            bool closed = false;
            while (!closed) {
                const size_t quote = text.find('"', pos);
                // An unclosed quote takes the rest of the text with it: pos goes to the end, so
                // the next call returns false.
                if (quote == std::string_view::npos) {
                    problem = "a quoted field is not closed";
                    for (size_t i = pos; i < n; ++i) nextLine += text[i] == '\n';
                    pos = n;
                    fields.resize(used);
                    return true;
                }
                for (size_t i = pos; i < quote; ++i) nextLine += text[i] == '\n';
                field.append(text.substr(pos, quote - pos));
                pos = quote + 1;
                // A doubled quote adds one quote and the search goes on: "a""b" in quotes reads as
                // a"b.
                if (pos < n && text[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    closed = true;
                }
            }
            if (pos < n && text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
            if (pos < n && text[pos] != ',' && text[pos] != '\n') {
                if (problem.empty()) problem = "a quoted field is followed by more text before the next comma";
                while (pos < n && text[pos] != ',' && text[pos] != '\n') ++pos;
            }
        } else {
            size_t end = pos;
            while (end < n && text[end] != ',' && text[end] != '\n') {
                if (text[end] == '"' && problem.empty()) problem = "a quote inside an unquoted field";
                ++end;
            }
            field.assign(text.substr(pos, end - pos));
            // The carriage return is dropped only as part of the line end; before a comma it stays
            // in the field.
            if ((end == n || text[end] == '\n') && !field.empty() && field.back() == '\r') {
                field.pop_back();
            }
            pos = end;
        }
        if (pos >= n) break;
        if (text[pos] == ',') {
            ++pos;
            // A comma as the last character still opens a field: "a," gives "a" and an empty one.
            if (pos >= n) {
                nextField();
                break;
            }
            continue;
        }
        ++pos;  // the line feed that ends the record
        ++nextLine;
        break;
    }
    fields.resize(used);
    return true;
}

// The text say "hi" is written as "say ""hi""".
std::string CsvField(std::string_view value) {
    const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace spintallies

// Comma-separated values as RFC 4180 describes them: fields separated by
// commas, records by CR LF (a lone LF is taken too); a field in double quotes
// may hold commas, line breaks and doubled quotes ("" for one ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct CsvReader {
    std::string_view text;
    size_t pos = 0;
    uint32_t line = 0;   // the line the record last returned began on
    uint32_t nextLine = 1;

    // The next record's fields; false at the end of the text. Throws nothing:
    // a malformed record is reported through `problem` (and Next returns true).
    bool Next(std::vector<std::string>& fields, std::string& problem);
};

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote, a
// line break or a space at either end.
std::string CsvField(std::string_view value);

}  // namespace spintallies

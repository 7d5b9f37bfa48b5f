// Reading a long JSON array one element at a time, so a large export never
// sits in memory as a whole tree, and small accessors for the readers.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace spintallies {

// Parses `text` (a byte-order mark allowed) and calls `element` for each
// element of the array that is the whole document (`key` empty) or the value
// of `key` in the object that is the whole document, with its number from 1.
// A syntax error stops the import with its line (SpinTalliesError, Format).
// Returns the number of elements, or nullopt when the document holds no such
// array.
std::optional<uint32_t> ForEachJsonElement(
    std::string_view text, const std::string& fileName, const std::string& key,
    const std::function<void(const nlohmann::json& element, uint32_t number)>& element);

// Stops the import (SpinTalliesError, Format) for JSON the library refused:
// a syntax error, or a number too large for it. `where` is the place in the
// file; when it is empty, the line of a syntax error is named.
[[noreturn]] void ThrowBadJson(const nlohmann::json::exception& e, std::string_view text,
                               const std::string& fileName, const std::string& where);

// The line of the byte at `offset` (from 0) in the text, from 1.
uint32_t LineOfOffset(std::string_view text, size_t offset);

// A member that is a string: its text; nullopt when missing, null or of another type.
std::optional<std::string> StringMember(const nlohmann::json& object, const char* name);

// A member that is a number: its value; nullopt when missing or not a number.
std::optional<double> NumberMember(const nlohmann::json& object, const char* name);

// A number of Unix seconds (whole or with a fraction) to milliseconds, within
// the years a play may have (1900 to 9999). False for a number outside them
// or a value that is no number.
bool JsonUnixSecondsToMs(const nlohmann::json& value, int64_t& ms);

}  // namespace spintallies

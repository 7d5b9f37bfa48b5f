#pragma once

#include <string>
#include <string_view>

namespace spintallies::testing {

// A fresh, empty folder under the system's temporary folder, removed with its
// content when the object goes.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Has(const std::string& name) const;
};

// Bytes from a string of hexadecimal pairs, spaces ignored: Hex("20 33 FF").
std::string Hex(const std::string& pairs);
// A readable dump of bytes: "20 33 FF".
std::string ToHex(std::string_view bytes);

}  // namespace spintallies::testing

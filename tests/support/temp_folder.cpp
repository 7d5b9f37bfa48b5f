/*
 * Gives a test its own folder on disk and converts bytes to and from hexadecimal text. The
 * constructor makes the folder and keeps its name in path, the file methods build on that name
 * through File, and the destructor deletes the folder with its content.
 */
#include "support/temp_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace spintallies::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("spintallies-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory gives false for a name already taken as well as for an error, so both
        // lead to another random name.
        if (fs::create_directory(p, ec)) {
            path = p.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form does not throw when a file cannot be removed, which matters in a
    // destructor.
    fs::remove_all(path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + File(name));
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + File(name));
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempFolder::Has(const std::string& name) const { return fs::exists(File(name)); }

std::string Hex(const std::string& pairs) {
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : pairs) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        // The first digit is the high half: "3F" gives 3, then 3 * 16 + 15 = 63. A last digit
        // without a partner adds no byte.
        value = value * 16 + v;
        if (++nibbles == 2) {
            out += static_cast<char>(value);
            nibbles = value = 0;
        }
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast a byte such as 0xFF could give a negative
        // index.
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (i) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace spintallies::testing

// The program's texts are in the stored form of names (core/name_storage.h:
// Windows-1252 bytes, other characters as references); Qt's are Unicode.
#pragma once

#include <QString>
#include <string>

namespace spintallies {

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);

}  // namespace spintallies

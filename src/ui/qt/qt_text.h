// The program's texts are 8-bit (Windows-1252); Qt's are Unicode.
#pragma once

#include <QString>
#include <string>

namespace spintallies {

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);

}  // namespace spintallies

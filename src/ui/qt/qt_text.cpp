/*
 * Converts names between stored form and QString by way of UTF-16, leaving the character mapping
 * to NameToUtf16 and NameFromUtf16; lengths are passed explicitly.
 */
#include "ui/qt/qt_text.h"

#include "core/name_storage.h"

namespace spintallies {

QString FromCp1252(const std::string& text) {
    const std::u16string wide = NameToUtf16(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string ToCp1252(const QString& text) {
    return NameFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<size_t>(text.size())));
}

}  // namespace spintallies

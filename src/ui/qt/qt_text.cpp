#include "ui/qt/qt_text.h"

#include "core/text.h"

namespace spintallies {

QString FromCp1252(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace spintallies

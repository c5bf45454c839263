#pragma once

#include <QString>

#include <ostream>
#include <string>

// GoogleTest prints a QString in a failed assertion as its text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace orvane::test {

// A test path (bytes) as the windows hold it.
inline QString q(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace orvane::test

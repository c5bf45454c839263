/*
 * Converts between the bytes the engine uses and the QStrings that windows show. List entries are
 * decoded as Windows-1252, paths pass through Qt's file-name encoding in both directions, long
 * paths are shortened for display, and the list file dialog gets its fixed title and filter.
 */
#include "gui/lists/list_text.h"

#include <QFile>

#include <array>

namespace orvane::gui {

namespace {

// The characters of the bytes 0x80-0x9F in Windows-1252.
constexpr std::array<char16_t, 32> kRow80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr int kShownPathLimit = 70;
constexpr int kShownPathTail = 69;

} // namespace

QString fromWindows1252(std::string_view bytes) {
    // Every byte becomes exactly one UTF-16 unit, so the string is sized once to the byte count
    // and filled with no bounds checks.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(kRow80[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

QString shortenedShownPath(const QString& path) {
    if (path.size() <= kShownPathLimit) {
        return path;
    }
    // A 100-character path keeps characters 31 to 100 behind the "...".
    return QStringLiteral("...") + path.right(kShownPathTail);
}

std::string toFileSystemPath(const QString& path) {
    // encodeName and decodeName use Qt's local file-name encoding and undo each other, so a path
    // survives the trip to the engine and back.
    return QFile::encodeName(path).toStdString();
}

QString fromFileSystemPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString listFileDialogTitle() {
    return QStringLiteral("Open Orvane list file");
}

QString listFileDialogFilter() {
    // Every file too: a list kept under a name of the user's own ("unsubscribed.txt").
    return QStringLiteral("Orvane list files (*.txt*)|* - Extracted*.txt*|All files (*)|*");
}

} // namespace orvane::gui

/*
 * Loads and saves the boolean reading options by walking one table of settings keys paired with
 * pointers to ReadingOptions members. Load and save therefore always use the same keys in the same
 * order.
 */
#include "gui/app/reading_options_store.h"

#include <QSettings>

namespace orvane::gui {

namespace {

// One line per option: its key and its member.
struct Key {
    const char* name;
    // A pointer to a bool member, applied to an object with .* in both loops below.
    bool ReadingOptions::*member;
};
constexpr Key kKeys[] = {
    {"extraction/includeSubfolders", &ReadingOptions::includeSubfolders},
    {"extraction/readDocuments", &ReadingOptions::readDocuments},
    {"extraction/decodeText", &ReadingOptions::decodeText},
    {"extraction/skipUnreadable", &ReadingOptions::skipUnreadable},
    {"extraction/strictCheck", &ReadingOptions::strictCheck},
};

} // namespace

ReadingOptions loadReadingOptions(const QSettings& settings) {
    ReadingOptions options;
    for (const Key& key : kKeys) {
        // A key that is absent reads as false, so a fresh store leaves every option off.
        options.*key.member = settings.value(QLatin1StringView(key.name), false).toBool();
    }
    return options;
}

void saveReadingOptions(QSettings& settings, const ReadingOptions& options) {
    for (const Key& key : kKeys) {
        settings.setValue(QLatin1StringView(key.name), options.*key.member);
    }
}

} // namespace orvane::gui

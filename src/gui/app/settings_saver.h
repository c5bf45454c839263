#pragma once

#include <QString>

class QSettings;

namespace orvane::gui {

class Prompter;

// Writes the settings store to disk. When that fails (the configuration folder is not writable, the
// file is read-only, ...) the user is told once per run where the file is and why it cannot be
// written, instead of finding the agreement again at every start without a word.
class SettingsSaver final {
public:
    SettingsSaver(QSettings& settings, Prompter& prompter);

    // True when everything set so far is on disk.
    bool save();

    // Why the store at `path` could not be written, in words for the user.
    static QString failureReason(const QString& path, bool formatError);

private:
    QSettings& m_settings;
    Prompter& m_prompter;
    bool m_reported = false;
};

} // namespace orvane::gui

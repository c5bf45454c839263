#pragma once

#include "gui/common/prompter.h"

#include <QString>

#include <chrono>
#include <optional>

namespace orvane::bench {

// A prompter for unattended runs: every question is answered Yes, the file dialog and the folder
// browser return the paths set beforehand (the browser is cancelled while none is set), and every
// message box is counted, timed and printed (a benchmark expects none, or only a cancel report).
class AnsweringPrompter final : public gui::Prompter {
public:
    QString nextFile;
    std::optional<QString> nextFolder;
    int messages = 0;
    std::optional<std::chrono::steady_clock::time_point> lastMessageAt;

    void message(const QString& text, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
};

} // namespace orvane::bench

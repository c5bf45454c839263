/*
 * Implements the unattended prompter. Each message box records its time, bumps the count and
 * echoes the text to stderr. Every yes/no question answers Yes. The two dialogs hand back whatever
 * the caller stored in nextFile and nextFolder.
 */
#include "answering_prompter.h"

#include <iostream>

namespace orvane::bench {

// lastMessageAt is set before the count rises, so a reader that sees a new count also finds the
// time of that message.
void AnsweringPrompter::message(const QString& text, MessageIcon) {
    lastMessageAt = std::chrono::steady_clock::now();
    ++messages;
    std::cerr << "message: " << text.toStdString() << '\n';
}

bool AnsweringPrompter::askYesNo(const QString&) {
    return true;
}

std::optional<QString> AnsweringPrompter::openFile(QWidget*, const QString&, const QString&, const QString&) {
    // The QString converts to an engaged optional, so the file dialog always returns a value and
    // never reports a cancel.
    return nextFile;
}

std::optional<QString> AnsweringPrompter::chooseFolder(QWidget*, const QString&) {
    return nextFolder;
}

} // namespace orvane::bench

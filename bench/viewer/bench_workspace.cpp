/*
 * Defines the prompter and the frame in one unit. Messages are counted and echoed to stderr but
 * not timed, yes/no is always Yes, and the file dialog returns nextFile. The folder browser is
 * always cancelled, and the frame is a shown 1024x768 window with an MDI area.
 */
#include "bench_workspace.h"

#include <QMdiArea>

#include <iostream>

namespace orvane::bench {

void AnsweringPrompter::message(const QString& text, gui::MessageIcon) {
    ++messages;
    std::cerr << "message: " << text.toStdString() << '\n';
}

bool AnsweringPrompter::askYesNo(const QString&) {
    return true;
}

std::optional<QString> AnsweringPrompter::openFile(QWidget*, const QString&, const QString&, const QString&) {
    return nextFile;
}

std::optional<QString> AnsweringPrompter::chooseFolder(QWidget*, const QString&) {
    // Ignores any stored folder: every folder choice reads as cancelled.
    return std::nullopt;
}

BenchWorkspace::BenchWorkspace() : m_mdi(new QMdiArea(&m_window)) {
    m_window.setCentralWidget(m_mdi);
    m_window.resize(1024, 768);
    m_window.show();
}

} // namespace orvane::bench

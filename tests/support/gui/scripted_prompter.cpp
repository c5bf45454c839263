/*
 * Implements the test prompter: the answer builders queue expected answers, and each question or
 * dialog override records a Prompt, then pops the front answer through take(), which fails the
 * test when the queue is empty or the kinds differ. Plain messages take no answer; they are
 * recorded, handed to the onMessage hook and closed. Each answered prompt and each message ends in
 * leaveDialog, which clears the active window once actLikeModalDialogs was called. The destructor
 * checks that every queued answer was used.
 */
#include "support/gui/scripted_prompter.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {
// The switch covers all six kinds, so "?" comes back only for a value outside them.
const char* kindName(Prompt::Kind kind) {
    switch (kind) {
    case Prompt::Kind::Message:
        return "message";
    case Prompt::Kind::YesNo:
        return "Yes/No question";
    case Prompt::Kind::OpenFile:
        return "file dialog";
    case Prompt::Kind::ChooseFolder:
        return "folder browser";
    case Prompt::Kind::ActionMessage:
        return "message with an action";
    case Prompt::Kind::SaveFile:
        return "save dialog";
    }
    return "?";
}
} // namespace

ScriptedPrompter::~ScriptedPrompter() {
    // GoogleTest streams the message only when the check fails, so front() is read only while the
    // queue is non-empty.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size()
                                   << " scripted answer(s) were never asked for, the first a "
                                   << kindName(m_answers.front().kind);
}

// Builders return the prompter so calls chain, e.g. script().answerYes().chooseFile(path);
// whileOpen runs inside take, while the window's question is still pending.
ScriptedPrompter& ScriptedPrompter::answerYes(std::function<void()> whileOpen) {
    m_answers.push_back({Prompt::Kind::YesNo, true, std::nullopt, std::move(whileOpen)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerNo(std::function<void()> whileOpen) {
    m_answers.push_back({Prompt::Kind::YesNo, false, std::nullopt, std::move(whileOpen)});
    return *this;
}

// The path is what openFile returns; cancelFile queues no path, so openFile returns nothing.
ScriptedPrompter& ScriptedPrompter::chooseFile(const QString& path) {
    m_answers.push_back({Prompt::Kind::OpenFile, true, path, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFile() {
    m_answers.push_back({Prompt::Kind::OpenFile, false, std::nullopt, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseFolder(const QString& path) {
    m_answers.push_back({Prompt::Kind::ChooseFolder, true, path, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFolder() {
    m_answers.push_back({Prompt::Kind::ChooseFolder, false, std::nullopt, {}});
    return *this;
}

// Makes messageWithAction return true; closeActionMessage makes it return false.
ScriptedPrompter& ScriptedPrompter::chooseAction() {
    m_answers.push_back({Prompt::Kind::ActionMessage, true, std::nullopt, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::closeActionMessage() {
    m_answers.push_back({Prompt::Kind::ActionMessage, false, std::nullopt, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseSaveFile(const QString& path) {
    m_answers.push_back({Prompt::Kind::SaveFile, true, path, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelSaveFile() {
    m_answers.push_back({Prompt::Kind::SaveFile, false, std::nullopt, {}});
    return *this;
}

std::vector<QString> ScriptedPrompter::messages() const {
    std::vector<QString> texts;
    for (const Prompt& prompt : m_prompts) {
        if (prompt.kind == Prompt::Kind::Message) {
            texts.push_back(prompt.text);
        }
    }
    return texts;
}

// The answer is popped before its kind is checked, so a wrong one is used up. Example: with
// [Yes/No, file] queued and a file dialog asked first, the test fails with "expected a Yes/No
// question but got a file dialog", the Yes/No answer is gone and openFile returns nothing. On
// either failure leaveDialog is skipped.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::take(Prompt::Kind kind, const QString& what) {
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        return std::nullopt;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (answer.kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(answer.kind) << " but got a " << kindName(kind) << ": "
                      << what.toStdString();
        return std::nullopt;
    }
    // Runs before leaveDialog, so the action sees the active window as the dialog found it.
    if (answer.whileOpen) {
        answer.whileOpen();
    }
    leaveDialog();
    return answer;
}

void ScriptedPrompter::message(const QString& text, MessageIcon icon) {
    // Recorded before the hook runs, so m_prompts.back() is this message.
    m_prompts.push_back({Prompt::Kind::Message, text, icon, {}, {}, {}, {}});
    if (m_onMessage) {
        m_onMessage(m_prompts.back());
    }
    leaveDialog();
}

void ScriptedPrompter::leaveDialog() {
    // With no active window, QApplication has no focus widget until the test activates the frame
    // again.
    if (m_modal) {
        QApplication::setActiveWindow(nullptr);
    }
}

bool ScriptedPrompter::askYesNo(const QString& text) {
    // Recorded before take, so prompts() lists the question even when take fails; a failed take
    // answers No.
    m_prompts.push_back({Prompt::Kind::YesNo, text, MessageIcon::None, {}, {}, {}, {}});
    const auto answer = take(Prompt::Kind::YesNo, text);
    return answer && answer->yes;
}

std::optional<QString> ScriptedPrompter::openFile(QWidget*, const QString& title, const QString& filter,
                                                  const QString& folder) {
    const auto remembered = m_folders.find(filter);
    // The folder the window passes wins; an empty one falls back to the folder remembered for the
    // same filter. Example: after rememberFolder("*.txt", "/a"), openFile(..., "*.txt", "")
    // records folder "" and opensIn "/a".
    const QString opensIn = !folder.isEmpty() || remembered == m_folders.end() ? folder : remembered->second;
    m_prompts.push_back({Prompt::Kind::OpenFile, title, MessageIcon::None, filter, folder, opensIn, {}});
    const auto answer = take(Prompt::Kind::OpenFile, title);
    return answer ? answer->path : std::nullopt;
}

std::optional<QString> ScriptedPrompter::chooseFolder(QWidget*, const QString& title) {
    m_prompts.push_back({Prompt::Kind::ChooseFolder, title, MessageIcon::None, {}, {}, {}, {}});
    const auto answer = take(Prompt::Kind::ChooseFolder, title);
    return answer ? answer->path : std::nullopt;
}

void ScriptedPrompter::rememberFolder(const QString& filter, const QString& folder) {
    // A later call for the same filter replaces the earlier folder; only openFile reads these.
    m_folders[filter] = folder;
}

} // namespace orvane::test

namespace orvane::test {

bool ScriptedPrompter::messageWithAction(const QString& text, MessageIcon icon, const QString& action) {
    m_prompts.push_back({Prompt::Kind::ActionMessage, text, icon, {}, {}, {}, action});
    const auto answer = take(Prompt::Kind::ActionMessage, text);
    // True only for a queued chooseAction; closeActionMessage or a failed take give false.
    return answer && answer->yes;
}

std::optional<QString> ScriptedPrompter::saveFile(QWidget*, const QString& title, const QString& filter,
                                                  const QString& suggested) {
    // The suggested path fills both folder and opensIn; remembered folders are not consulted here.
    m_prompts.push_back({Prompt::Kind::SaveFile, title, MessageIcon::None, filter, suggested, suggested, {}});
    const auto answer = take(Prompt::Kind::SaveFile, title);
    return answer ? answer->path : std::nullopt;
}

} // namespace orvane::test

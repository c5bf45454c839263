#pragma once

#include "gui/common/prompter.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace orvane::test {

// What a window asked the user, in order.
struct Prompt {
    enum class Kind { Message, YesNo, OpenFile, ChooseFolder, ActionMessage, SaveFile };
    Kind kind;
    QString text;                         // message or question; dialog title
    MessageIcon icon = MessageIcon::None; // messages only
    QString filter;                       // file dialog only
    QString folder;                       // file dialog only: as the window asked
    QString opensIn; // file dialog only: the folder asked for, else the one remembered for its filter
    QString action;  // the extra button of a message with an action
};

// The prompter of window tests. Message boxes are recorded and closed at once. Questions and dialogs
// take their answer from a queue; a question with no queued answer, a queued answer of the wrong
// kind, and answers left unused at the end all fail the test. An answer may run an action first
// (for example press Escape while the question is on the screen).
class ScriptedPrompter final : public gui::Prompter {
public:
    ScriptedPrompter() = default;
    ~ScriptedPrompter() override;

    ScriptedPrompter& answerYes(std::function<void()> whileOpen = {});
    ScriptedPrompter& answerNo(std::function<void()> whileOpen = {});
    ScriptedPrompter& chooseFile(const QString& path);
    ScriptedPrompter& cancelFile();
    ScriptedPrompter& chooseFolder(const QString& path);
    ScriptedPrompter& cancelFolder();
    // A message with an extra button: choose that button, or OK.
    ScriptedPrompter& chooseAction();
    ScriptedPrompter& closeActionMessage();
    ScriptedPrompter& chooseSaveFile(const QString& path);
    ScriptedPrompter& cancelSaveFile();

    // From now on every dialog leaves the program without an active window when it closes, as a real
    // modal dialog does until the window manager activates the frame again: the application has no
    // focus widget then, while the frame still knows which of its controls had the focus.
    void actLikeModalDialogs() { m_modal = true; }

    // Runs after every message box is recorded (for example to press a key while it is shown).
    void onMessage(std::function<void(const Prompt&)> action) { m_onMessage = std::move(action); }

    const std::vector<Prompt>& prompts() const { return m_prompts; }
    std::vector<QString> messages() const; // texts of the message boxes only
    void clear() { m_prompts.clear(); }
    bool allAnswersUsed() const { return m_answers.empty(); }

    void message(const QString& text, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
    void rememberFolder(const QString& filter, const QString& folder) override;
    bool messageWithAction(const QString& text, MessageIcon icon, const QString& action) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& suggested) override;

private:
    struct Answer {
        Prompt::Kind kind;
        bool yes = false;
        std::optional<QString> path;
        std::function<void()> whileOpen;
    };
    std::optional<Answer> take(Prompt::Kind kind, const QString& what);
    void leaveDialog();

    std::deque<Answer> m_answers;
    std::vector<Prompt> m_prompts;
    std::function<void(const Prompt&)> m_onMessage;
    std::map<QString, QString> m_folders; // filter -> remembered folder
    bool m_modal = false;
};

} // namespace orvane::test

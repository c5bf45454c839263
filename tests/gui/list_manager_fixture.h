#pragma once

// Shared by the List manager's window tests: a stand-in frame with the Escape watcher, the List
// manager opened in it, and helpers to click its label-buttons, read its controls and record the
// texts its status line shows.

#include "gui/common/escape_watcher.h"
#include "gui/common/job_scope.h"
#include "gui/common/label_button.h"
#include "gui/manager/list_manager_window.h"
#include "support/gui/fake_list_manager.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// Records every text a label shows when it is painted (each distinct text once in a row), and
// can act when a text appears: the tests press Escape from there, inside the running job.
class PaintedTexts final : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    ~PaintedTexts() override {
        if (m_label) {
            m_label->removeEventFilter(this);
        }
    }

    std::vector<QString> texts;
    std::function<void(const QString&)> onShown;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (texts.empty() || texts.back() != m_label->text())) {
            texts.push_back(m_label->text());
            if (onShown) {
                onShown(texts.back());
            }
        }
        return false;
    }

private:
    QPointer<QLabel> m_label;
};

class ListManagerFixture : public testing::Test {
protected:
    ListManagerFixture() {
        m_watcher.install();
        manager = gui::ListManagerWindow::showInstance(workspace);
        // Exposed, so that repaint() paints at once, as on a desktop.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&workspace.window()));
    }

    ScriptedPrompter& script() { return workspace.script(); }

    template <typename T = QWidget> T* child(const char* name) const {
        return manager->findChild<T*>(QLatin1String(name));
    }

    void click(const char* name) {
        auto* button = child<gui::LabelButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void choose(const char* option) {
        auto* button = child<QRadioButton>(option);
        ASSERT_NE(button, nullptr) << option;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << option;
    }

    QString text(const char* name) const {
        auto* label = child<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
    }

    std::vector<QString> shown(const char* list) const {
        const QAbstractItemModel* model = child<QListView>(list)->model();
        std::vector<QString> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            rows.push_back(model->index(row, 0).data().toString());
        }
        return rows;
    }

    void select(std::initializer_list<int> rows) {
        QListView* view = child<QListView>("actionList");
        for (const int row : rows) {
            view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
        }
    }

    // Loads a file through "Load action list" / "Load reference list".
    void loadAction(const std::string& path) {
        script().chooseFile(q(path));
        click("loadActionButton");
    }
    void loadReference(const std::string& path) {
        script().chooseFile(q(path));
        click("loadReferenceButton");
    }

    // A list file in the test's folder.
    std::string list(const std::string& name, std::string_view bytes) {
        return folder.write(name + " - Extracted.txt", bytes);
    }

    std::vector<QString> messages() { return workspace.script().messages(); }
    const Prompt& lastPrompt() { return workspace.script().prompts().back(); }

    // Escape as the keyboard delivers it, through the frame's window (disabled during a job).
    void pressEscape() {
        QTest::sendKeyEvent(QTest::Press, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }
    void releaseEscape() {
        QTest::sendKeyEvent(QTest::Release, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }

    TempFolder folder;
    TestWorkspace workspace;
    gui::EscapeWatcher m_watcher;
    gui::ListManagerWindow* manager = nullptr;
};

} // namespace orvane::test

#pragma once

// Shared by the tests of the whole desktop program: the application frame as the program builds it
// (every window command routed, a scripted prompter, the settings in a temporary file with the
// agreement accepted), shown at 1024x768 and active, and helpers to run its menu commands and find
// its working windows.

#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

class DesktopFrameFixture : public testing::Test {
protected:
    DesktopFrameFixture() {
        folder.write("domains.ini", "com\r\norg\r\nnet\r\n");
        QSettings(m_settingsPath, QSettings::IniFormat)
            .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
        gui::FrameServices services;
        auto prompter = std::make_unique<ScriptedPrompter>();
        m_script = prompter.get();
        services.prompter = std::move(prompter);
        services.settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        services.quit = [] {};
        services.windows = gui::windowRoutes();
        services.programFolder = QString::fromStdString(folder.path());
        frame = std::make_unique<gui::MainFrame>(std::move(services));
        frame->start();
        frame->showNormal();
        frame->setGeometry(0, 0, 1024, 768);
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QApplication::processEvents();
    }

    ~DesktopFrameFixture() override {
        frame.reset();
        QApplication::processEvents();
    }

    void run(const char* action) {
        QAction* item = frame->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
        QApplication::processEvents();
    }

    // Tools > Orvane, List Viewer, List Manager: the three windows as a user opens them.
    void openTheThreeWindows() {
        for (const char* command : {"menuitem_orvane", "menuitem_listviewer2", "menuitem_listmanagerstart"}) {
            run(command);
        }
    }

    // The frame's working window whose content is `T` (the first one opened).
    template <typename T> QMdiSubWindow* windowOf() const {
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (qobject_cast<T*>(window->widget()) != nullptr) {
                return window;
            }
        }
        return nullptr;
    }

    ScriptedPrompter& script() { return *m_script; }

    TempFolder folder;
    std::unique_ptr<gui::MainFrame> frame;

private:
    QString m_settingsPath = QString::fromStdString(folder.file("cvn20.ini"));
    ScriptedPrompter* m_script = nullptr;
};

} // namespace orvane::test

// The main() of every window test: one QApplication for the whole run, then the GoogleTest cases.
// Window tests run offscreen unless QT_QPA_PLATFORM says otherwise (also when listing the tests at
// build time, where there is no display). Closing a test's last window must not end the application.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

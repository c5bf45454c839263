// The main() of every window test: one QApplication for the whole run (offscreen under CTest), then
// the GoogleTest cases. Closing a test's last window must not end the application.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

#include "gui/app/main_frame.h"

#include <orvane/version.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

void nameTheApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(orvane::kVersion));
}

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Harvests e-mail addresses out of files and manages the resulting address lists.\n"
                       "The desktop program; orvane-cli does the same work from scripts."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version are answered before any window system is needed, so that they work on a
// machine without a display (and for the manual page generated from the help text). Returns the exit
// code when the program should end here.
std::optional<int> answerWithoutDisplay(int argc, char** argv) {
    QCoreApplication probe(argc, argv);
    nameTheApplication();
    QCommandLineParser parser;
    describe(parser);
    // The window system's own options (-platform, -display ...) are not known here: only look.
    if (!parser.parse(QCoreApplication::arguments())) {
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    // "--version" prints the command's name and the version, as orvane-cli does: "orvane 2.2.0".
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("orvane %s\n", orvane::kVersion);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = answerWithoutDisplay(argc, argv)) {
        return *answered;
    }
    QApplication app(argc, argv);
    nameTheApplication();
    QCommandLineParser parser;
    describe(parser);
    // Unknown options are named on stderr and end the program (exit code 1).
    parser.process(app);

    orvane::gui::MainFrame frame;
    frame.start();
    return app.exec();
}

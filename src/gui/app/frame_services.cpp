#include "gui/app/frame_services.h"

#include "gui/app/desktop_opener.h"
#include "gui/app/qt_desktop_opener.h"
#include "gui/app/window_routes.h"
#include "gui/common/prompter.h"
#include "gui/common/qt_prompter.h"

#include <QCoreApplication>
#include <QSettings>

namespace orvane::gui {

FrameServices::FrameServices() = default;
FrameServices::FrameServices(FrameServices&&) noexcept = default;
FrameServices& FrameServices::operator=(FrameServices&&) noexcept = default;
FrameServices::~FrameServices() = default;

FrameServices FrameServices::production() {
    FrameServices services;
    // "cvn20" is the store's name since the first release: keeping it finds the agreement's
    // acceptance and the options a user saved with any earlier version.
    services.settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QCoreApplication::organizationName(), QStringLiteral("cvn20"));
    // The dialogs remember their folders in the same store.
    services.prompter = std::make_unique<QtPrompter>(services.settings.get());
    services.opener = std::make_unique<QtDesktopOpener>();
    services.quit = [] { QCoreApplication::exit(0); };
    services.windows = windowRoutes();
    services.programFolder = QCoreApplication::applicationDirPath();
    return services;
}

} // namespace orvane::gui

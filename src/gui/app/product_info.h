#pragma once

#include <orvane/version.h>

#include <QLatin1StringView>
#include <QString>

namespace orvane::gui {

// Fixed texts of the product that several windows show.
inline constexpr QLatin1StringView kProductName{"Orvane"};
inline constexpr QLatin1StringView kHomePage{"https://orvane.example/"};
inline constexpr QLatin1StringView kSupportAddress{"support@orvane.example"};
inline constexpr QLatin1StringView kProgramIcon{":/icons/orvane.png"};

// The frame's title "Orvane ver 2.2" and the About window's "Version 2.2", with the version of the
// build (project(VERSION) in CMakeLists.txt).
inline QString frameTitle() {
    return QStringLiteral("Orvane ver ") + QLatin1StringView(kVersionShort);
}
inline QString versionText() {
    return QStringLiteral("Version ") + QLatin1StringView(kVersionShort);
}

// Files that live in the program's folder, beside the executable.
inline constexpr QLatin1StringView kDomainTableFile{"domains.ini"};
inline constexpr QLatin1StringView kUserGuideFile{"orvane.html"};

} // namespace orvane::gui

#pragma once

#include <QLatin1StringView>

namespace orvane::gui {

// Fixed texts of the product that several windows show.
inline constexpr QLatin1StringView kProductName{"Orvane"};
inline constexpr QLatin1StringView kFrameTitle{"Orvane ver 2.2"};
inline constexpr QLatin1StringView kVersionText{"Version 2.2"};
inline constexpr QLatin1StringView kHomePage{"https://orvane.example/"};
inline constexpr QLatin1StringView kSupportAddress{"support@orvane.example"};
inline constexpr QLatin1StringView kProgramIcon{":/icons/orvane.png"};

// Files that live in the program's folder, beside the executable.
inline constexpr QLatin1StringView kDomainTableFile{"domains.ini"};
inline constexpr QLatin1StringView kUserGuideFile{"orvane.html"};

} // namespace orvane::gui

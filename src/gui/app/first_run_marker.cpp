/*
 * Keeps the acceptance mark in a QSettings store the caller owns and must keep alive. A read error
 * or an empty value counts as not accepted, and record() saves at once.
 */
#include "gui/app/first_run_marker.h"

#include <QDate>
#include <QLocale>
#include <QSettings>

namespace orvane::gui {

namespace {
const QString kKey = QStringLiteral("ex/Y");
} // namespace

FirstRunMarker::FirstRunMarker(QSettings& settings) : m_settings(settings) {}

bool FirstRunMarker::isSet() const {
    if (m_settings.status() != QSettings::NoError) {
        return false;
    }
    // A missing key gives an invalid QVariant, whose string is empty, so the result is false.
    return !m_settings.value(kKey).toString().isEmpty();
}

void FirstRunMarker::record(const QDate& acceptedOn) {
    m_settings.setValue(kKey, QLocale().toString(acceptedOn, QLocale::ShortFormat));
    m_settings.sync();
}

} // namespace orvane::gui

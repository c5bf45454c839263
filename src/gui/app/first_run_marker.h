#pragma once

class QDate;
class QSettings;

namespace orvane::gui {

// The mark that the user accepted the agreement: value "Y" in section "ex" of the settings store
// "cvn20", holding the day of acceptance as text in the short date format. Only whether it is empty
// matters; a store that cannot be read counts as empty, so the agreement is shown again.
class FirstRunMarker final {
public:
    explicit FirstRunMarker(QSettings& settings);

    bool isSet() const;
    void record(const QDate& acceptedOn);

private:
    QSettings& m_settings;
};

} // namespace orvane::gui

#pragma once

#include <QString>

class PreferenceStore;

// A company's test mode of the outside report channels: while it is on, every report that would
// go out over WhatsApp or e-mail goes to this one number or address instead. It is kept on the
// device it was saved on, under the company's id.
struct ReportTestConfig
{
    bool enabled = false;
    QString whatsapp; // digits only
    QString email; // trimmed

    // A company that never saved one is off, with no number and no address.
    [[nodiscard]] static ReportTestConfig load(const PreferenceStore &store,
                                               const QString &companyId);
    // The number is kept as its digits and the address trimmed; false when the store took
    // nothing.
    static bool save(PreferenceStore &store, const QString &companyId, bool enabled,
                     const QString &email, const QString &whatsapp);

    friend bool operator==(const ReportTestConfig &, const ReportTestConfig &) = default;
};

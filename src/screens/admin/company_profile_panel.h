#pragma once

#include "core/admin/company_profile_controller.h"

#include <QWidget>

class LoadFailureNotice;
class Notices;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The carrier's data of one company ("Перевізник"): the legal data that CMR notes and cargo
// cards use and the logistics name of the owner's daily report, saved with one button. The
// form keeps what was typed after a save, and after a save that failed.
class CompanyProfilePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        CompanyProfileController::Services profile;
        Notices &notices;
    };

    CompanyProfilePanel(const QString &companyId, Services services, QWidget *parent = nullptr);

    [[nodiscard]] CompanyProfileController &controller() const { return *m_controller; }
    // The fields in screen order.
    [[nodiscard]] const QList<QLineEdit *> &fields() const { return m_fields; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] LoadFailureNotice *readFailure() const { return m_readFailure; }
    [[nodiscard]] CarrierDetails typed() const;

private:
    // One labelled field with a bottom margin of 10.
    QWidget *field(const QString &label, Qt::InputMethodHints hints = Qt::ImhNone);
    void showLoaded();
    void showState();
    void save();
    void tell(CompanySettingsStore::SaveOutcome outcome);

    Notices &m_notices;
    CompanyProfileController *m_controller;
    QStackedLayout *m_pages;
    QWidget *m_form;
    LoadFailureNotice *m_readFailure = nullptr;
    QList<QLineEdit *> m_fields;
    QPushButton *m_save = nullptr;
};

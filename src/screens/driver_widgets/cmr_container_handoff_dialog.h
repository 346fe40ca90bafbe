#pragma once

#include "core/models/cmr/cmr_next_carrier.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

// Asks the driver, right after leaving a loaded container for another carrier, who takes it
// over (box 17 of its note). Only its own buttons close it.
class CmrContainerHandoffDialog final : public QDialog
{
    Q_OBJECT

public:
    CmrContainerHandoffDialog(const QString &container, QWidget *parent = nullptr);

    // The next carrier, or none when the driver cancelled.
    static QCoro::Task<std::optional<CmrNextCarrier>> ask(QWidget *parent, QString container);

    [[nodiscard]] std::optional<CmrNextCarrier> answer() const { return m_answer; }

    [[nodiscard]] QLineEdit *companyField() const { return m_company; }
    [[nodiscard]] QPlainTextEdit *requisitesField() const { return m_requisites; }
    [[nodiscard]] QLineEdit *truckPlateField() const { return m_truckPlate; }
    [[nodiscard]] QLineEdit *firstNameField() const { return m_firstName; }
    [[nodiscard]] QLineEdit *lastNameField() const { return m_lastName; }

protected:
    void reject() override;

private:
    void finish(bool pending);

    QLineEdit *m_company;
    QPlainTextEdit *m_requisites;
    QLineEdit *m_truckPlate;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    std::optional<CmrNextCarrier> m_answer;
};

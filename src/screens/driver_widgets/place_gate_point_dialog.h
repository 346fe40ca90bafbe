#pragma once

#include "core/place_services/place_gate_point_dialog_model.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class Clock;
class QLineEdit;
class QPushButton;
class SnackBar;

// What is the point here? The driver answers with a gate role, a beacon (a standard one or one
// of his own), "nothing here", or, for a stored point he is asked to judge, that it is right;
// he may also correct the place's name. "Пізніше" answers nothing. Warnings show in an orange
// bar at the bottom of the dialog.
class PlaceGatePointDialog final : public QDialog
{
    Q_OBJECT
public:
    PlaceGatePointDialog(GatePointQuestion question, CustomPointTypeStore customTypes, Clock &clock,
                         QWidget *parent = nullptr);

    // The driver's answer; nothing until he gives one, and after "Пізніше".
    [[nodiscard]] std::optional<PlaceGatePointResult> answer() const { return m_answer; }

    // Asks over the parent; the answer, or nothing when put off.
    static QCoro::Task<std::optional<PlaceGatePointResult>> ask(QWidget *parent,
                                                                GatePointQuestion question,
                                                                CustomPointTypeStore customTypes,
                                                                Clock &clock);

private:
    [[nodiscard]] QWidget *confirmSection();
    [[nodiscard]] QWidget *customBeaconSection();
    [[nodiscard]] QPushButton *roleButton(QStringView role);
    void showToggles();
    void settle(const PlaceGatePointDialogModel::Outcome &outcome);
    void answerNothingHere();

    PlaceGatePointDialogModel m_model;
    QLineEdit *m_label = nullptr;
    QLineEdit *m_beaconName = nullptr;
    QLineEdit *m_rename = nullptr;
    QPushButton *m_renameToggle = nullptr;
    QWidget *m_renamePanel = nullptr;
    QPushButton *m_customToggle = nullptr;
    QWidget *m_customPanel = nullptr;
    SnackBar *m_warning;
    std::optional<PlaceGatePointResult> m_answer;
};

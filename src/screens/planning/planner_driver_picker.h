#pragma once

#include "core/planning/planner_driver_picker_model.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;

// The search field through which an office user chooses one driver of a company, with the list
// of drivers under it while it has the focus or a search is typed. The driver picked last in
// the company is marked "останній" and picked again when the picker opens without a choice.
class PlannerDriverPicker final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listMaximumHeight = 220;

    // drivers: the company's users as the backend lists them; selectedPhone: the driver chosen
    // now (digits), empty for none.
    PlannerDriverPicker(const QString &companyId, const QList<QMap<QString, QString>> &drivers,
                        const QString &selectedPhone, PreferenceStore &preferences,
                        QWidget *parent = nullptr);

    // Reads the driver picked last; picks him again when nothing is chosen yet.
    void start();
    // The owner's choice changed; a field being typed in is left alone.
    void setSelectedPhone(const QString &phone);

    [[nodiscard]] PlannerDriverPickerModel &model() const { return *m_model; }
    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] QListWidget *list() const { return m_list; }
    [[nodiscard]] QToolButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    // The chosen driver's phone digits; empty when the choice was cleared.
    void picked(const QString &phone);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void pickAt(int row);

    PlannerDriverPickerModel *m_model;
    QLineEdit *m_field;
    QToolButton *m_clear;
    QListWidget *m_list;
    bool m_listOpen = false;
};

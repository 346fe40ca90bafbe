#pragma once

#include "core/driver/driver_chrome_layout_draft.h"

#include <QDialog>

#include <optional>

class QAbstractButton;
class QListWidget;

// "Розташування кнопок": the five controls in a list the driver drags into a new order, each row
// with its place. Saving gives the new order; "Скасувати" or any other way out gives nothing.
class DriverChromeLayoutDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit DriverChromeLayoutDialog(const DriverChromePrefs &prefs, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<DriverChromePrefs> result() const { return m_result; }
    [[nodiscard]] QListWidget *list() const { return m_list; }
    // The three buttons, by their labels.
    [[nodiscard]] QAbstractButton *button(const QString &label) const;

private:
    void showRows();
    void rowMoved(int from, int to);
    void save();

    DriverChromeLayoutDraft m_draft;
    QListWidget *m_list;
    std::optional<DriverChromePrefs> m_result;
};

#pragma once

#include "core/driver/driver_chrome_layout_draft.h"

#include <QDialog>

#include <optional>

#include <QListWidget>

class QAbstractButton;

// The editor's list: a row dragged and dropped is reported, not moved, so that the draft decides
// the order and the list only shows it.
class ChromeOrderList final : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // What the view's drag and drop calls on a drop; public, so a test drops as a driver does.
    void dropEvent(QDropEvent *event) override;

Q_SIGNALS:
    // The current row dropped at position to, counting the dragged row itself.
    void rowDropped(int from, int to);

private:
    [[nodiscard]] int dropRow(QPoint at) const;
};

// "Розташування кнопок": the five controls in a list the driver drags into a new order, each row
// with its place. Saving gives the new order; "Скасувати" or any other way out gives nothing.
class DriverChromeLayoutDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit DriverChromeLayoutDialog(const DriverChromePrefs &prefs, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<DriverChromePrefs> result() const { return m_result; }
    [[nodiscard]] ChromeOrderList *list() const { return m_list; }
    // The three buttons, by their labels.
    [[nodiscard]] QAbstractButton *button(const QString &label) const;

private:
    void showRows();
    void rowDropped(int from, int to);
    void save();

    DriverChromeLayoutDraft m_draft;
    ChromeOrderList *m_list;
    std::optional<DriverChromePrefs> m_result;
};

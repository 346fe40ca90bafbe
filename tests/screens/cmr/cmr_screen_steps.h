#pragma once

#include "widget_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

// Answers the dialog of that name, once it shows, with its button of that name; false when
// no such dialog or button shows.
[[nodiscard]] inline bool answerDialog(const QString &dialogName, const QString &buttonName)
{
    QDialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            for (auto *candidate : widget->findChildren<QDialog *>(dialogName)) {
                if (candidate->isVisible())
                    dialog = candidate;
            }
        }
        return dialog != nullptr;
    });
    if (!shown)
        return false;
    auto *button = dialog->findChild<QAbstractButton *>(buttonName);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

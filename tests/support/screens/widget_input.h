#pragma once

#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>

// Types text key by key, as a keyboard in any layout does (QTest::keyClicks knows only ASCII).
void typeText(QWidget *widget, const QString &text);

// The shown button of that text among the parent's children; nullptr when there is none.
[[nodiscard]] QAbstractButton *shownButton(const QWidget *parent, const QString &text);

// The dialog of that class that the parent opened, once it shows; nullptr when none shows.
template<typename Dialog> Dialog *openedDialog(const QWidget *parent)
{
    Dialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        dialog = parent->findChild<Dialog *>();
        return dialog && dialog->isVisible();
    });
    return shown ? dialog : nullptr;
}

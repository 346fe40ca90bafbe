#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The line a screen shows under what it could not load afresh: "Не вдалося завантажити дані"
// and a button to read again. What the screen showed before stays shown.
class LoadFailureNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit LoadFailureNotice(QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};

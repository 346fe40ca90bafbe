#pragma once

#include "core/driver/auto_crossing_prompts.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// The notice of an automatic crossing at the foot of the driver screen: green for an entry, blue
// for an exit, with its one action, a mistake report. It stays until the driver closes or taps
// it, reports the mistake or the next notice takes its place.
class CrossingNoticeBar final : public QFrame
{
    Q_OBJECT

public:
    explicit CrossingNoticeBar(QWidget *parent = nullptr);

    void showNotice(const CrossingNotice &notice);

    [[nodiscard]] QLabel *text() const { return m_text; }
    [[nodiscard]] QPushButton *mistakeButton() const { return m_mistake; }
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void mistakeReported(const CrossingNotice &notice);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CrossingNotice m_notice;
    QLabel *m_text;
    QPushButton *m_mistake;
    QToolButton *m_close;
};

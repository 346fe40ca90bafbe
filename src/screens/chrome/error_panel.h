#pragma once

#include <QWidget>

// What stands in place of a screen that failed to build: a dark panel with an amber warning
// sign, the title "Помилка екрана" and the error's text, at most eight lines of it.
class ErrorPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxLines = 8;

    explicit ErrorPanel(const QString &error, QWidget *parent = nullptr);

    // The first lines of the text, the last one shown cut with "…" when more follow.
    [[nodiscard]] static QString shownText(const QString &error);
};

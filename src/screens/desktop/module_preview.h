#pragma once

#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;

// A screen of a part of the program whose own screen is still to come: it says what it is and
// reads the records it will show, showing how many there are. Its own screen replaces it.
class ModulePreview final : public QWidget
{
    Q_OBJECT

public:
    // count: the reading of the records, when the part shows any.
    ModulePreview(const QString &title, const QString &description,
                  std::optional<QCoro::Task<int>> count, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString description() const;
    // "Записів: " and the count once read; empty before and for a part without records.
    [[nodiscard]] QString countLine() const;

private:
    LaunchedTask showCount(QCoro::Task<int> count);

    QLabel *m_title;
    QLabel *m_description;
    QLabel *m_count;
};

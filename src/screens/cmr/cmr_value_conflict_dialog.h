#pragma once

#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// Asks which of two differing values of one CMR box to keep: the planning's, the photo's, both,
// or one of the user's own; "later" answers none.
class CmrValueConflictDialog final : public QDialog
{
    Q_OBJECT

public:
    CmrValueConflictDialog(const QString &field, const QString &photoValue,
                           const QString &planningValue, QWidget *parent = nullptr);

    // Without a real difference (one value missing, or both equal ignoring case) nothing is
    // asked: the planning value, else the photo value, else the empty text.
    static QCoro::Task<std::optional<QString>> ask(QWidget *parent, QString field,
                                                   QString photoValue, QString planningValue);

    [[nodiscard]] std::optional<QString> answer() const { return m_answer; }

private:
    QWidget *option(const QString &label, const QString &colour, const QString &value,
                    const QString &name);
    void choose(const QString &value);
    LaunchedTask askOwnValue();

    QString m_photoValue;
    std::optional<QString> m_answer;
};

// The user's own value for a box, prefilled with the photo's.
class CmrOwnValueDialog final : public QDialog
{
    Q_OBJECT

public:
    CmrOwnValueDialog(const QString &prefill, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    // The trimmed text after "OK", none after "Скасувати".
    [[nodiscard]] std::optional<QString> answer() const { return m_answer; }

private:
    QLineEdit *m_field;
    std::optional<QString> m_answer;
};

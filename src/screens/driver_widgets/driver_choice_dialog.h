#pragma once

#include "core/driver/driver_choices.h"
#include "screens/places/awaited_dialog.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class QAbstractButton;

// A driver's chooser on a dark background: a title, lines of text and one large button per
// choice, each with its title over a smaller line. A choice closes it; so does backing out
// (Escape), with no choice. A sheet is as wide as its window, rises from its bottom and closes at
// a click outside it; a question is nine tenths as wide, centred, its text centred and its
// buttons of one height, and stays until answered.
class DriverChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Form { sheet, question };

    // The place of the choice taken, none until one is.
    [[nodiscard]] std::optional<qsizetype> chosenIndex() const { return m_chosen; }
    // The choices' buttons in order, and one by its title.
    [[nodiscard]] const QList<QAbstractButton *> &choiceButtons() const { return m_buttons; }
    [[nodiscard]] QAbstractButton *choice(const QString &title) const;

protected:
    struct Row
    {
        QString title;
        QString subtitle;
        DriverTone tone;
        DriverTone subtitleTone;
    };

    DriverChoiceDialog(Form form, const QString &title, const QStringList &notes,
                       const QList<Row> &rows, QWidget *parent);

    void showEvent(QShowEvent *event) override;

private:
    void fitHeights();

    Form m_form;
    std::optional<qsizetype> m_chosen;
    QList<QAbstractButton *> m_buttons;
};

// A chooser of values of one type, built from the choices the core gives.
template<typename Value> class DriverChooser : public DriverChoiceDialog
{
public:
    using ValueType = Value;

    DriverChooser(Form form, const DriverChoices<Value> &choices, QWidget *parent)
        : DriverChoiceDialog(form, choices.title, choices.notes, rowsOf(choices), parent)
        , m_values(choices.values())
    {
    }

    [[nodiscard]] std::optional<Value> chosen() const
    {
        const std::optional<qsizetype> index = chosenIndex();
        return index ? std::optional<Value>(m_values.at(*index)) : std::nullopt;
    }

private:
    [[nodiscard]] static QList<Row> rowsOf(const DriverChoices<Value> &choices)
    {
        QList<Row> rows;
        for (const DriverChoice<Value> &choice : choices.choices)
            rows.append({choice.title, choice.subtitle, choice.tone, choice.subtitleTone});
        return rows;
    }

    QList<Value> m_values;
};

// Opens a chooser over the parent's window and gives the value chosen, or nothing when it is
// closed without a choice or goes with its window.
template<typename Chooser, typename... Args>
QCoro::Task<std::optional<typename Chooser::ValueType>> chooseWith(QWidget *parent, Args... args)
{
    const QPointer<Chooser> chooser = new Chooser(args..., parent->window());
    chooser->open();
    auto closing = dialogFinished(chooser);
    co_await closing;
    if (!chooser)
        co_return std::nullopt;
    const std::optional<typename Chooser::ValueType> chosen = chooser->chosen();
    chooser->deleteLater();
    co_return chosen;
}

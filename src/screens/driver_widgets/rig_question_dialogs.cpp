#include "rig_question_dialogs.h"

#include "core/l10n/s.h"
#include "screens/widgets/prompt_dialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The result codes of the answers past accept and reject.
constexpr int firstAnswer = 2;
constexpr int secondAnswer = 3;

// A question with buttons of the given texts and results, the last one the default.
QCoro::Task<int> askWithButtons(QWidget *screen, const QString &name, const QString &title,
                                const QString &text, bool buttonsOnly,
                                const QList<std::pair<QString, int>> &buttons)
{
    QDialog *dialog = PromptDialog::make(screen, title, text, buttonsOnly);
    dialog->setObjectName(name);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    QPushButton *last = nullptr;
    for (const auto &[label, result] : buttons)
        last = PromptDialog::addButton(dialog, row, label, u"answer%1"_s.arg(result), result);
    if (last)
        last->setDefault(true);
    auto answering = PromptDialog::run(dialog);
    const int result = co_await answering;
    co_return result;
}

} // namespace

RigQuestionDialogs::RigQuestionDialogs(QWidget *screen)
    : RigPrompts(screen)
    , m_screen(screen)
{
}

QCoro::Task<bool> RigQuestionDialogs::confirmSwap(SwapConfirmation confirmation)
{
    QStringList lines{confirmation.fromLine(), confirmation.toLine()};
    if (!confirmation.warning.isEmpty())
        lines.append(confirmation.warning);
    auto asking = askWithButtons(
        m_screen, u"swapConfirmation"_s, confirmation.title, lines.join(u"\n\n"_s), false,
        {{S::u(u"Скасувати"_s), QDialog::Rejected}, {S::u(u"Підтвердити"_s), QDialog::Accepted}});
    const int result = co_await asking;
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<UncoupleChoice>>
RigQuestionDialogs::askUncouple(UncoupleQuestion question)
{
    auto asking = askWithButtons(m_screen, u"uncoupleQuestion"_s, UncoupleQuestion::title(),
                                 question.text(), false,
                                 {{S::u(u"Скасувати"_s), QDialog::Rejected},
                                  {S::u(u"З контейнером (для наступного)"_s), firstAnswer},
                                  {S::u(u"Без контейнера (очистити)"_s), secondAnswer}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return UncoupleChoice::keep;
    if (result == secondAnswer)
        co_return UncoupleChoice::clear;
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>>
RigQuestionDialogs::askTakeRememberedContainer(RememberedContainerQuestion question)
{
    auto asking = askWithButtons(
        m_screen, u"rememberedContainerQuestion"_s, RememberedContainerQuestion::title(),
        question.text(), false,
        {{S::u(u"Тільки шасі"_s), firstAnswer}, {S::u(u"Шасі + контейнер"_s), secondAnswer}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return false;
    if (result == secondAnswer)
        co_return true;
    co_return std::nullopt;
}

QCoro::Task<std::optional<ContainerConflictChoice>>
RigQuestionDialogs::askContainerConflict(ContainerConflictQuestion question)
{
    auto asking = askWithButtons(m_screen, u"containerConflictQuestion"_s,
                                 ContainerConflictQuestion::title(), question.text(), true,
                                 {{S::u(u"Залишити мій"_s), firstAnswer},
                                  {S::u(u"Взяти з шасі/бази"_s), secondAnswer},
                                  {S::u(u"Скасувати"_s), QDialog::Rejected}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return ContainerConflictChoice::trip;
    if (result == secondAnswer)
        co_return ContainerConflictChoice::db;
    co_return ContainerConflictChoice::cancel;
}

QCoro::Task<bool> RigQuestionDialogs::confirmChassisHere(ChassisElsewhereQuestion question)
{
    auto asking = askWithButtons(
        m_screen, u"chassisElsewhereQuestion"_s, ChassisElsewhereQuestion::title(), question.text(),
        true,
        {{S::u(u"Скасувати"_s), QDialog::Rejected}, {S::u(u"Так, шасі тут"_s), QDialog::Accepted}});
    const int result = co_await asking;
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<CmrNextCarrier>> RigQuestionDialogs::askNextCarrier(QString container)
{
    QDialog *dialog = PromptDialog::make(m_screen, S::u(u"Наступний перевізник"_s),
                                         S::u(u"Контейнер"_s) + u": "_s + container, false);
    dialog->setObjectName(u"nextCarrierForm"_s);
    auto *form = new QFormLayout;
    const auto field = [dialog, form](const QString &name, const QString &label) {
        auto *edit = new QLineEdit(dialog);
        edit->setObjectName(name);
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit *company = field(u"carrierCompany"_s, S::u(u"Компанія"_s));
    QLineEdit *requisites = field(u"carrierRequisites"_s, S::u(u"Реквізити"_s));
    QLineEdit *plate = field(u"carrierPlate"_s, S::u(u"Держномер"_s));
    QLineEdit *firstName = field(u"carrierFirstName"_s, S::u(u"Імʼя водія"_s));
    QLineEdit *lastName = field(u"carrierLastName"_s, S::u(u"Прізвище водія"_s));
    static_cast<QVBoxLayout *>(dialog->layout())->addLayout(form);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    PromptDialog::addButton(dialog, row, S::u(u"Зберегти"_s), u"confirm"_s, QDialog::Accepted)
        ->setDefault(true);
    // The texts are read before the dialog closes: run() deletes it afterwards.
    CmrNextCarrier carrier;
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [&carrier, company, requisites, plate, firstName, lastName] {
                         carrier = {.companyName = company->text().trimmed(),
                                    .companyRequisites = requisites->text().trimmed(),
                                    .truckPlate = plate->text().trimmed().toUpper(),
                                    .driverFirstName = firstName->text().trimmed(),
                                    .driverLastName = lastName->text().trimmed()};
                     });
    auto answering = PromptDialog::run(dialog);
    const int result = co_await answering;
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return carrier;
}

QCoro::Task<> RigQuestionDialogs::showDropReportNotice()
{
    auto closing = askWithButtons(
        m_screen, u"dropReportNotice"_s, S::u(u"Звіт у WhatsApp"_s),
        S::u(u"Текст звіту вже в буфері обміну.\nУ списку WhatsApp оберіть групу планінга і "
             u"натисніть Send.\nЯкщо текст порожній — довго натисніть поле повідомлення → "
             u"Вставити."_s),
        false, {{S::u(u"Зрозуміло"_s), QDialog::Accepted}});
    const int result = co_await closing;
    Q_UNUSED(result) // closed either way
}

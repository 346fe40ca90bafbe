/*
 * Builds the password form and wires it to a PasswordSettingsController, which does the work
 * behind it. The save button hands over the texts, the confirmation choice and the messenger; the
 * controller answers by signals that close the screen, lock the controls while it is busy, or
 * rebuild the list of reset requests. A generated password takes a shorter path: it comes back as
 * a return value and fills both new fields.
 */
#include "password_settings_screen.h"

#include "core/auth/initial_password_text.h"
#include "core/l10n/s.h"
#include "field_label.h"
#include "password_reveal_button.h"
#include "screen_header.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/theme/keyboard_safe.h"
#include "screens/widgets/messenger_picker_row.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Members are built in the order the header declares them, so the three line edits must stay ahead
// of m_reveal, whose list copies their pointers.
PasswordSettingsScreen::PasswordSettingsScreen(Services services, AuthSession session,
                                               bool initialGenerateSecure, QWidget *parent)
    : QWidget(parent)
    , m_controller(
          std::make_unique<PasswordSettingsController>(services.password, std::move(session)))
    , m_current(new QLineEdit(this))
    , m_new(new QLineEdit(this))
    , m_confirm(new QLineEdit(this))
    , m_reveal(new PasswordRevealButton({m_current, m_new, m_confirm}, this))
    , m_generate(new QPushButton(u"🎲 "_s + S::u(u"Згенерувати безпечний"_s), this))
    , m_sendConfirmation(new QCheckBox(S::u(u"Надіслати підтвердження в месенджер"_s), this))
    , m_picker(new MessengerPickerRow(MessengerChannel::whatsapp, this))
    , m_save(new QPushButton(S::u(u"ЗБЕРЕГТИ"_s), this))
    , m_requests(new QWidget(this))
    , m_generateOnShow(initialGenerateSecure)
{
    setObjectName(u"passwordSettings"_s);
    auto *intro = new QLabel(
        InitialPasswordText::shown(u"Пароль вигадуєте самі (або згенеруйте). Cargo Card — окремо "
                                   "в меню «Перепустки», не як код входу.\nСтарий код (напр. "
                                   "{initialAccountPassword}) працює, доки не зміните."_s),
        this);
    intro->setObjectName(u"intro"_s);
    intro->setWordWrap(true);
    m_generate->setObjectName(u"outlined"_s);
    m_save->setObjectName(u"confirm"_s);
    m_sendConfirmation->setChecked(true);

    auto *fields = new QGridLayout;
    const QList<std::pair<QLineEdit *, QString>> labelled{
        {m_current, S::u(u"Поточний пароль / PIN"_s)},
        {m_new, S::u(u"Новий пароль / PIN"_s)},
        {m_confirm, S::u(u"Підтвердити новий"_s)}};
    // Each pair takes two grid rows, label above field: index 1 puts its label in row 2 and its
    // field in row 3. For three pairs the reveal button then spans 2 * 3 = 6 rows.
    for (int index = 0; index < labelled.size(); ++index) {
        const auto &[field, label] = labelled.at(index);
        fields->addWidget(fieldLabel(label, field), 2 * index, 0);
        fields->addWidget(field, 2 * index + 1, 0);
    }
    fields->addWidget(m_reveal, 0, 1, 2 * int(labelled.size()), 1, Qt::AlignVCenter);

    auto *sendLine = new QLabel(S::u(u"На ваш телефон (не в звіти планеру)"_s), this);
    sendLine->setStyleSheet(u"color: #90A4AE;"_s);

    auto *requestsTitle = new QLabel(S::u(u"Запити на скидання пароля"_s), m_requests);
    requestsTitle->setObjectName(u"dialogTitle"_s);
    auto *requestsLayout = new QVBoxLayout(m_requests);
    requestsLayout->setContentsMargins(0, 16, 0, 0);
    requestsLayout->addWidget(requestsTitle);
    // Stays hidden, title included, until showResetRequests finds at least one request.
    m_requests->hide();

    auto *form = new QVBoxLayout;
    form->addLayout(screenHeader(S::u(u"Пароль / PIN"_s), services.navigator, this));
    form->addWidget(intro);
    form->addWidget(m_generate, 0, Qt::AlignLeft);
    form->addLayout(fields);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_sendConfirmation, sendLine, m_picker,
                                                            m_save, m_requests})
        form->addWidget(widget);
    form->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KeyboardSafe::scroll(form, QMargins(20, 20, 20, 20), this));

    connect(m_generate, &QPushButton::clicked, this, &PasswordSettingsScreen::generate);
    connect(m_sendConfirmation, &QCheckBox::toggled, m_picker, &QWidget::setVisible);
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_controller->save(m_current->text(), m_new->text(), m_confirm->text(),
                           m_sendConfirmation->isChecked(), m_picker->selected());
    });
    connect(m_controller.get(), &PasswordSettingsController::saved, &services.navigator,
            &ScreenNavigator::pop);
    connect(m_controller.get(), &PasswordSettingsController::busyChanged, this,
            &PasswordSettingsScreen::setBusy);
    connect(m_controller.get(), &PasswordSettingsController::resetRequestsChanged, this,
            &PasswordSettingsScreen::showResetRequests);
    // Comes after the connections, so a change signalled at once still reaches showResetRequests.
    m_controller->reloadResetRequests();
}

PasswordSettingsScreen::~PasswordSettingsScreen() = default;

void PasswordSettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange clears the flag, so a later show does not overwrite what the user has typed.
    // With this as the timer's context, the call is dropped if the screen is destroyed first.
    if (std::exchange(m_generateOnShow, false))
        QTimer::singleShot(0, this, &PasswordSettingsScreen::generate);
}

// Puts the same password in both new fields, so they match without typing, and leaves the current
// one to the user. Revealing lets him read the result; as one button governs all three fields, the
// current one is shown as well.
void PasswordSettingsScreen::generate()
{
    const QString password = m_controller->generate();
    m_new->setText(password);
    m_confirm->setText(password);
    m_reveal->setHiding(false);
}

// Disabling m_requests also disables its children, so the reset buttons cannot be clicked while
// the controller is busy.
void PasswordSettingsScreen::setBusy(bool busy)
{
    m_save->setText(busy ? u"⏳"_s : S::u(u"ЗБЕРЕГТИ"_s));
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_generate, m_sendConfirmation, m_save, m_requests})
        control->setEnabled(!busy);
}

QList<QPushButton *> PasswordSettingsScreen::resetRequestButtons() const
{
    return m_requestList ? m_requestList->findChildren<QPushButton *>() : QList<QPushButton *>();
}

void PasswordSettingsScreen::showResetRequests()
{
    // Deleting the old container takes its labels, buttons and row layouts with it. On the first
    // call the pointer is null and the delete does nothing.
    delete m_requestList;
    const auto &requests = m_controller->resetRequests();
    m_requests->setVisible(!requests.isEmpty());
    m_requestList = new QWidget(m_requests);
    auto *rows = new QVBoxLayout(m_requestList);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const PasswordResetRequest &request : requests) {
        // Phone 38050 with the name Depot reads "Depot · +38050"; with no name it is just
        // "+38050".
        const QString phone = u'+' + request.phone;
        const QString who = request.name.isEmpty() ? phone : request.name + u" · "_s + phone;
        auto *reset = new QPushButton(S::u(u"Скинути → WhatsApp"_s), m_requestList);
        reset->setObjectName(request.phone);
        // The lambda keeps its own copy of the request, as the loop's reference is gone by the
        // time of a click.
        connect(reset, &QPushButton::clicked, this,
                [this, request] { m_controller->answerResetRequest(request); });
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(who, m_requestList), 1);
        row->addWidget(reset);
        rows->addLayout(row);
    }
    m_requests->layout()->addWidget(m_requestList);
}

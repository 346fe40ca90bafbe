/*
 * Lets a group's administrator add users, change their roles and answer requests for a password
 * reset. The controller holds the state: the widgets call it, and its changed signal leads to
 * showState(), which draws the chips, user cards and reset buttons anew. Outcomes come back
 * through told as a coloured notice. New passwords arrive by two signals of their own and share
 * one box, which stays until it is hidden. An account without the right to manage gets a single
 * refusal line and none of these connections.
 */
#include "user_management_panel.h"

#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "role_chips.h"
#include "role_picker_dialog.h"
#include "screens/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *boldLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-weight: bold;"_s);
    return label;
}

// Two roles give "A · B", and an empty list gives an empty string.
QString rolesLine(const QStringList &roles)
{
    QStringList labels;
    for (const QString &role : roles)
        labels.append(AppRoles::label(role));
    return labels.join(u" · "_s);
}

// Later, not at once: the button being clicked may be among them.
void clear(QVBoxLayout *layout)
{
    // takeAt() returns null once the layout is empty, which ends the loop. It also hands the item
    // over, so the item is deleted here, and that does not delete the widget it held.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so without this the old widget could still be
            // seen beside its replacements.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

UserManagementPanel::UserManagementPanel(const QString &companyId, AuthSession session,
                                         UserManagementController::Services services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(new UserManagementController(companyId, std::move(session), services, this))
{
    setObjectName(u"userManagement"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Leaves before buildForm() and the connections: showState() and the other handlers use
    // widgets that would not exist for this account.
    if (!m_controller->canManage()) {
        auto *denied = new QLabel(
            S::u(u"Керування користувачами доступне лише адміну групи (власнику)."_s), this);
        denied->setObjectName(u"denied"_s);
        denied->setStyleSheet(u"color: #9E9E9E;"_s);
        denied->setWordWrap(true);
        layout->addWidget(denied);
        return;
    }
    buildForm(layout);
    connect(m_controller, &UserManagementController::changed, this,
            &UserManagementPanel::showState);
    connect(m_controller, &UserManagementController::told, this, &UserManagementPanel::tell);
    connect(m_controller, &UserManagementController::oneTimePassword, this,
            &UserManagementPanel::showOneTimePassword);
    connect(m_controller, &UserManagementController::resetPassword, this,
            &UserManagementPanel::showResetPassword);
    // Draws the first state without waiting for a signal. It has to come after buildForm(), whose
    // widgets it fills.
    showState();
}

void UserManagementPanel::buildForm(QVBoxLayout *layout)
{
    m_phone = new QLineEdit(this);
    m_phone->setPlaceholderText(u"📞  "_s + S::u(u"Номер телефону"_s));
    // This only guides on-screen keyboards. Other characters can still be typed or pasted, which
    // is why the click handler below cleans the number.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"newUserName"_s);
    m_name->setPlaceholderText(u"👤  "_s + S::u(u"Ім'я (як бачитимуть інші)"_s));
    m_chips = new RoleChips(this);
    // A tap changes the choice in the controller, not here. The chips get their final look from
    // chosenRoles() when showState() runs.
    connect(m_chips, &RoleChips::toggled, m_controller,
            &UserManagementController::toggleChosenRole);
    m_add = new QPushButton(u"👤+  "_s + S::u(u"Додати користувача"_s), this);
    m_add->setObjectName(u"confirm"_s);
    // The field shows the digits that are sent; a successful add empties it.
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_phone->setText(InputNormalizer::cleanPhone(m_phone->text()));
        m_controller->addUser(m_phone->text(), m_name->text());
    });
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->hide();

    m_oneTime = new QFrame(this);
    m_oneTime->setObjectName(u"passwordOnce"_s);
    // The id selector keeps the frame's border and background to the box itself, so the labels
    // inside need their own rule.
    m_oneTime->setStyleSheet(
        u"#passwordOnce { background: %1; border: 1px solid %2; border-radius: 8px; }"
        "#passwordOnce QLabel { color: %3; background: transparent; border: none; }"_s.arg(
            AppTheme::cssColor(AppTheme::Boxes::password.ground),
            AppTheme::cssColor(AppTheme::Boxes::passwordFrame),
            AppTheme::cssColor(AppTheme::Boxes::password.text)));
    m_oneTimeNote = new QLabel(m_oneTime);
    m_oneTimeNote->setWordWrap(true);
    // Lets the text be selected, so part of it can be copied by hand as well as with the button.
    m_oneTimeNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_copy = new QPushButton(u"📋  "_s + S::u(u"Копіювати"_s), m_oneTime);
    m_copy->setObjectName(u"copyPassword"_s);
    // Copies m_copyText and not the visible note, since the two differ. The changed caption stays
    // until showPasswordOnce() sets it back.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        m_controller->copy(m_copyText);
        m_copy->setText(u"✅  "_s + S::u(u"Скопійовано"_s));
    });
    auto *hide = new QPushButton(S::u(u"Сховати"_s), m_oneTime);
    // The password is dropped from the label and from m_copyText, not just covered, so showing the
    // box again would not bring it back.
    connect(hide, &QPushButton::clicked, this, [this] {
        m_oneTimeNote->clear();
        m_copyText.clear();
        m_oneTime->hide();
    });
    auto *oneTimeButtons = new QVBoxLayout;
    oneTimeButtons->addWidget(m_copy);
    oneTimeButtons->addWidget(hide);
    oneTimeButtons->addStretch();
    auto *oneTimeRow = new QHBoxLayout(m_oneTime);
    oneTimeRow->addWidget(m_oneTimeNote, 1);
    oneTimeRow->addLayout(oneTimeButtons);
    m_oneTime->hide();

    m_refresh = new QPushButton(u"⟳"_s, this);
    m_refresh->setToolTip(S::u(u"Оновити"_s));
    connect(m_refresh, &QPushButton::clicked, m_controller, &UserManagementController::reload);
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(boldLine(S::u(u"Користувачі компанії"_s), this), 1);
    listHeader->addWidget(m_refresh);
    m_listNote = new QLabel(this);
    m_listNote->setStyleSheet(u"color: #9E9E9E;"_s);
    // Has no parent yet; addLayout() at the end of this method gives it one.
    m_userList = new QVBoxLayout;

    // A widget of its own, so that the heading and the buttons can be hidden together when no
    // request is waiting.
    m_resetSection = new QWidget(this);
    m_resetList = new QVBoxLayout(m_resetSection);
    m_resetList->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(m_phone);
    layout->addWidget(m_name);
    layout->addWidget(boldLine(S::u(u"Ролі (можна кілька):"_s), this));
    layout->addWidget(m_chips);
    layout->addWidget(m_add);
    layout->addWidget(m_notice);
    layout->addWidget(m_oneTime);
    layout->addWidget(m_resetSection);
    layout->addLayout(listHeader);
    layout->addWidget(m_listNote);
    layout->addLayout(m_userList);
    layout->addStretch();
}

// Everything is redrawn on each change, so no part has to know what changed. Enabled states are
// read only at this moment and follow the controller at the next call.
void UserManagementPanel::showState()
{
    m_chips->showChosen(m_controller->chosenRoles());
    m_add->setEnabled(!m_controller->isBusy());
    showUsers();
    showResets();
}

void UserManagementPanel::showUsers()
{
    // The layout and the list of cards are emptied together, or m_cards would keep pointers to
    // widgets about to be deleted.
    clear(m_userList);
    m_cards.clear();
    const bool loading = m_controller->isLoading();
    const QList<CompanyUser> &users = m_controller->users();
    m_listNote->setText(loading ? S::u(u"Завантаження…"_s) : S::u(u"Немає користувачів"_s));
    // The note has three cases: the loading text while loading, the "no users" text for an empty
    // list, and hidden once there are cards.
    m_listNote->setVisible(loading || users.isEmpty());
    // The old cards are already gone, so a reload shows only the loading text and no user can be
    // edited from a stale list.
    if (loading)
        return;
    for (const CompanyUser &user : users) {
        // The title and the roles take a line each, and the fleet groups a third if there are any.
        // The pencil ends the last line: with the groups "velmar" that line is "Fleet: velmar
        // ✎".
        QString text = user.title() + u"\n"_s + rolesLine(user.roles);
        if (!user.linkedGroups.isEmpty())
            text += u"\nFleet: "_s + user.linkedGroups;
        auto *card = new QPushButton(text + u"   ✎"_s, this);
        card->setObjectName(u"userCard"_s);
        card->setStyleSheet(u"text-align: left; padding: 8px;"_s);
        // The user is captured by value, because the controller's list may be replaced while the
        // card is still on screen.
        connect(card, &QPushButton::clicked, this, [this, user] { editRoles(user); });
        m_cards.append(card);
        m_userList->addWidget(card);
    }
}

void UserManagementPanel::showResets()
{
    clear(m_resetList);
    m_resetButtons.clear();
    const QList<PasswordResetRequest> pending = m_controller->pendingResets();
    m_resetSection->setVisible(!pending.isEmpty());
    if (pending.isEmpty())
        return;
    m_resetList->addWidget(boldLine(S::u(u"Запити на скидання пароля"_s), m_resetSection));
    for (const PasswordResetRequest &request : pending) {
        // Phone 123 gives "+123", and with the name Anna "Anna · +123".
        QString who = u"+"_s + request.phone;
        if (!request.name.isEmpty())
            who = request.name + u" · "_s + who;
        auto *answer
            = new QPushButton(who + u"  —  "_s + S::u(u"Скинути пароль"_s), m_resetSection);
        // One answer in progress blocks the buttons of all requests, not just its own.
        answer->setEnabled(!m_controller->resets().isBusy());
        connect(answer, &QPushButton::clicked, this,
                [this, request] { m_controller->resets().answer(request); });
        m_resetButtons.append(answer);
        m_resetList->addWidget(answer);
    }
}

void UserManagementPanel::editRoles(const CompanyUser &user)
{
    // Allows one role dialog at a time, and none for a user whose roles the controller does not
    // let this account edit.
    if (m_dialog || !m_controller->mayEditRoles(user))
        return;
    m_dialog = new RolePickerDialog(user.roles, user.linkedGroups, this);
    // The dialog deletes itself after closing. Qt defers that deletion, so the accepted handler
    // can still read edit().
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    RolePickerDialog *const dialog = m_dialog;
    // The user is copied into the handler because a redraw may delete the clicked card, and its
    // copy of the user with it, while the dialog is open.
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, user] { m_controller->saveRoles(user, dialog->edit()); });
    // Returns at once without a result; the outcome comes only through the accepted signal, and
    // cancelling saves nothing.
    dialog->open();
}

QString UserManagementPanel::noticeText(UserManagementController::Notice notice)
{
    using Notice = UserManagementController::Notice;
    // There is no default branch, so compilers can warn when a new notice has no text here.
    switch (notice) {
    case Notice::phoneMissing:
        return S::u(u"Введіть номер телефону"_s);
    case Notice::noRoleChosen:
        return S::u(u"Оберіть хоча б одну роль"_s);
    case Notice::addRefused:
        return S::u(u"Помилка додавання (можливо номер вже існує)"_s);
    case Notice::phoneTaken:
        return S::u(u"Цей номер уже має обліковий запис у цій компанії"_s);
    case Notice::noRightsHere:
        return S::u(u"Немає прав у цій компанії: тут керує її власний адміністратор"_s);
    case Notice::userAdded:
        return S::u(u"Користувача додано"_s);
    case Notice::superAdminRolesLocked:
        return S::u(u"Неможливо змінити роль Super-Admin"_s);
    case Notice::rolesRefused:
        return S::u(u"Помилка оновлення ролей"_s);
    case Notice::rolesUpdated:
        return S::u(u"Ролі оновлено"_s);
    }
    // Reaching this is undefined behaviour, so a new Notice value must get its case above before
    // the controller sends it.
    Q_UNREACHABLE();
    return {};
}

void UserManagementPanel::tell(UserManagementController::Notice notice)
{
    m_notice->setText(noticeText(notice));
    m_notice->setStyleSheet(u"color: %1;"_s.arg(AppTheme::cssColor(
        UserManagementController::isSuccess(notice) ? AppTheme::Outcome::success
                                                    : AppTheme::Outcome::failure)));
    // Nothing here hides the notice again; it stays until the next one replaces its text and
    // colour.
    m_notice->show();
}

void UserManagementPanel::showOneTimePassword(const QString &phone, const QString &password)
{
    // The phone is filled in before the password, so a password that happened to contain "{phone}"
    // would be shown unchanged. The button copies the bare password, not the note.
    showPasswordOnce(
        S::u(u"Одноразовий пароль для +{phone}: {password}\nПередайте його користувачу — після "
             "першого входу він задасть свій пароль. Більше цей пароль не показується."_s)
            .replace(u"{phone}"_s, phone)
            .replace(u"{password}"_s, password),
        password);
    // The fields are emptied here and not at the click, so an add that ends only in a notice
    // leaves the typed values in place for another try.
    m_phone->clear();
    m_name->clear();
}

// Unlike a new user's password, the button here copies the whole message meant for the user. The
// note's wording depends on whether WhatsApp opened with it.
void UserManagementPanel::showResetPassword(const QString &phone, const QString &password,
                                            const QString &message, bool messageOpened)
{
    QString note = messageOpened
        ? S::u(u"Новий пароль для +{phone}: {password}\nНадішліть користувачу це "
               "повідомлення (воно вже відкрите у WhatsApp). Більше пароль не показується."_s)
        : S::u(u"Новий пароль для +{phone}: {password}\nWhatsApp не відкрився — скопіюйте це "
               "повідомлення і передайте його користувачу. Більше пароль не показується."_s);
    // The message is appended after the replacements, so braces in its own text are left alone.
    showPasswordOnce(note.replace(u"{phone}"_s, phone).replace(u"{password}"_s, password)
                         + u"\n\n"_s + message,
                     message);
}

// There is one box for both kinds of password, so a new one replaces whatever is still shown.
void UserManagementPanel::showPasswordOnce(const QString &note, const QString &copyText)
{
    m_oneTimeNote->setText(note);
    m_copyText = copyText;
    // Undoes the "copied" caption left by an earlier password, since this text has not been copied
    // yet.
    m_copy->setText(u"📋  "_s + S::u(u"Копіювати"_s));
    m_oneTime->show();
}

RolePickerDialog *UserManagementPanel::roleDialog() const
{
    return m_dialog;
}

/*
 * Shows and edits a ContainerPickupForm, which holds all the entered data, for both taking and
 * leaving a container. Typing, scans, photos and check boxes are passed to the form; its changed
 * signal runs showState(), which writes the form's values back into the widgets. Number rows are
 * therefore created from the form's lists and not by the add buttons themselves. confirm() asks
 * the form for a result and closes the dialog only when there is one. A new input needs both
 * directions: a call into the form and a line in showState().
 */
#include "container_pickup_dialog.h"

#include "core/l10n/s.h"
#include "screens/cargo/followed_field.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/cargo/photo_report_button.h"
#include "screens/places/awaited_dialog.h"
#include "screens/theme/keyboard_safe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using PickupField = ContainerPickupForm::Field;

// The body's share limits only the scrolling part; the title and the action buttons lie outside it
// and stay in view.
constexpr int pickupDialogMinimumWidth = 460;
constexpr double pickupBodyHeightShare = 0.62;
constexpr int pickupDamageLines = 2;

// One text field of the form. The label is a plain UTF-16 pointer so that the tables below can be
// constexpr; it becomes a QString when the field is built.
struct PickupFieldLook
{
    PickupField field;
    const char16_t *label;
    bool numeric;
};

// The markings in the order shown, then the chassis from the same photo.
constexpr std::array<PickupFieldLook, 5> pickupMarkingFields{{
    {PickupField::containerType, u"Тип контейнера (напр. 22G1 / 4500)", false},
    {PickupField::tareKg, u"Тара (кг)", true},
    {PickupField::payloadKg, u"Вантажопідйомність / payload (кг)", true},
    {PickupField::cubatureM3, u"Кубатура (m³)", true},
    {PickupField::maxGrossKg, u"Max gross CSC (кг, інфо)", true},
}};
constexpr std::array<PickupFieldLook, 2> pickupChassisFields{{
    {PickupField::chassisPlate, u"Держномер шасі", false},
    {PickupField::chassisBoard, u"Бортовий шасі", false},
}};

QLabel *pickupMuted(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"muted"_s);
    label->setWordWrap(true);
    return label;
}

// A section's title with the button that adds a row to it.
QHBoxLayout *pickupSectionHeader(const QString &title, const QString &addName, QWidget *parent,
                                 const std::function<void()> &add)
{
    // The row has no parent yet; the caller's addLayout() takes it over.
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(title, parent);
    label->setObjectName(u"sectionTitle"_s);
    row->addWidget(label, 1);
    auto *button = new QPushButton(u"➕"_s, parent);
    button->setObjectName(addName);
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field could add
    // a row.
    button->setAutoDefault(false);
    // With the parent as context, the connection and the callback it holds end when the parent is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, parent, add);
    row->addWidget(button);
    return row;
}

} // namespace

// isDrop changes only the title and the confirm button's text; the form is not told of it. The two
// row layouts start without a parent and are taken over when they are added to the body.
ContainerPickupDialog::ContainerPickupDialog(const QString &container, const QString &seal,
                                             bool isDrop, Services services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_form(container, seal)
    , m_containerRows{CargoFieldKind::container, new QVBoxLayout, {}, {}}
    , m_sealRows{CargoFieldKind::seal, new QVBoxLayout, {}, {}}
    , m_damageText(new QPlainTextEdit(this))
    , m_linkChassis(new QCheckBox(S::u(u"Звʼязати шасі з цього ж фото"_s), this))
    , m_chassisFields(new QWidget(this))
    , m_status(new QLabel(this))
    , m_hasDamage(new QCheckBox(S::u(u"Є пошкодження"_s), this))
    , m_damagePart(new QWidget(this))
    , m_damagePhoto(new PhotoReportButton(S::u(u"Пошкодження"_s), services.picker, this))
{
    const QString title = S::u(isDrop ? u"📤 Віддав контейнер"_s : u"📦 Взяв контейнер"_s);
    setWindowTitle(title);
    setMinimumWidth(pickupDialogMinimumWidth);
    auto *column = new QVBoxLayout(this);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(u"dialogTitle"_s);
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);

    auto *body = new QVBoxLayout;
    body->addWidget(
        pickupMuted(S::u(u"📷 Зовнішнє фото / табличка → номер, тип, тара, payload, m³"_s), this));
    body->addWidget(pickupMuted(S::u(u"📷+🔗 одне фото контейнер+шасі — збереже обидва"_s), this));
    // The button only changes the form. The new line edit appears when the form reports the change
    // and showRows() finds more texts than fields.
    body->addLayout(pickupSectionHeader(S::u(u"Контейнер(и)"_s), u"addContainer"_s, this,
                                        [this] { m_form.addContainer(); }));
    body->addLayout(m_containerRows.layout);

    // Builds one line edit, ties it to its form field and files it in m_fields. The section is the
    // widget that owns the edit, so the chassis fields hide together with their container widget.
    const auto addField
        = [this](QVBoxLayout *layout, const PickupFieldLook &look, QWidget *section) {
              auto *field = new QLineEdit(section);
              field->setPlaceholderText(S::u(QString::fromUtf16(look.label)));
              // The placeholder disappears once there is text, so the tooltip keeps the label
              // within reach.
              field->setToolTip(field->placeholderText());
              // These hints steer on-screen keyboards only and do not check what is typed. The
              // formatted number layout also offers a decimal point, as a volume such as 33.2
              // needs.
              field->setInputMethodHints(look.numeric ? Qt::ImhFormattedNumbersOnly
                                                      : Qt::ImhUppercaseOnly);
              // textEdited reports only the user's typing, so text that showState() writes into
              // the field does not come back as input.
              connect(field, &QLineEdit::textEdited, this,
                      [this, look](const QString &text) { m_form.typeText(look.field, text); });
              // The enumerator's value is the index, and showState() turns the index back into the
              // enumerator. Each slot must be filled before showState() first runs, as it walks
              // the whole array.
              m_fields.at(std::size_t(look.field)) = field;
              layout->addWidget(field);
          };
    for (const PickupFieldLook &look : pickupMarkingFields)
        addField(body, look, this);

    m_linkChassis->setObjectName(u"linkChassis"_s);
    body->addWidget(m_linkChassis);
    auto *chassisLayout = new QVBoxLayout(m_chassisFields);
    chassisLayout->setContentsMargins(0, 0, 0, 0);
    for (const PickupFieldLook &look : pickupChassisFields)
        addField(chassisLayout, look, m_chassisFields);
    body->addWidget(m_chassisFields);

    body->addLayout(pickupSectionHeader(S::u(u"Пломба(и)"_s), u"addSeal"_s, this,
                                        [this] { m_form.addSeal(); }));
    body->addLayout(m_sealRows.layout);

    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    body->addWidget(m_status);

    m_hasDamage->setObjectName(u"hasDamage"_s);
    body->addWidget(m_hasDamage);
    auto *damageLayout = new QVBoxLayout(m_damagePart);
    damageLayout->setContentsMargins(0, 0, 0, 0);
    m_damageText->setObjectName(u"damageText"_s);
    m_damageText->setPlaceholderText(S::u(u"Опис пошкодження"_s));
    // Exactly two lines of text plus the document margin and the frame at top and bottom: line
    // spacing 17, margin 4 and frame 1 give 34 + 8 + 2 = 44 pixels.
    m_damageText->setFixedHeight(m_damageText->fontMetrics().lineSpacing() * pickupDamageLines
                                 + 2 * int(m_damageText->document()->documentMargin())
                                 + 2 * m_damageText->frameWidth());
    damageLayout->addWidget(m_damageText);
    auto *damagePhotoRow = new QHBoxLayout;
    damagePhotoRow->addWidget(new QLabel(S::u(u"Фото пошкодження"_s), m_damagePart), 1);
    m_damagePhoto->setObjectName(u"damagePhoto"_s);
    damagePhotoRow->addWidget(m_damagePhoto);
    damageLayout->addLayout(damagePhotoRow);
    body->addWidget(m_damagePart);
    body->addStretch();

    auto *scroll = qobject_cast<QScrollArea *>(KeyboardSafe::scroll(body, {}, this));
    // The form scrolls down only: its fields narrow to the dialog.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QScreen *display = screen();
    // On a display with 1000 pixels of available height the body takes at most 620 and scrolls
    // beyond that.
    scroll->setMaximumHeight(int(display->availableGeometry().height() * pickupBodyHeightShare));
    column->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"text"_s);
    cancel->setAutoDefault(false);
    auto *confirmButton = new QPushButton(
        S::u(isDrop ? u"Підтвердити віддачу + звіт"_s : u"Підтвердити + звіт"_s), this);
    confirmButton->setObjectName(u"confirm"_s);
    confirmButton->setAutoDefault(false);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(confirmButton);
    column->addLayout(actions);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton, &QPushButton::clicked, this, &ContainerPickupDialog::confirm);
    connect(m_linkChassis, &QCheckBox::toggled, &m_form, &ContainerPickupForm::setLinkChassis);
    connect(m_hasDamage, &QCheckBox::toggled, &m_form, &ContainerPickupForm::setHasDamage);
    // Unlike a line edit's textEdited, textChanged also fires when code sets the text; the
    // comparison in showState() keeps that from going round in a loop.
    connect(m_damageText, &QPlainTextEdit::textChanged, this,
            [this] { m_form.typeText(PickupField::damageText, m_damageText->toPlainText()); });
    connect(m_damagePhoto, &PhotoReportButton::picked, &m_form,
            &ContainerPickupForm::takeDamagePhoto);
    connect(m_damagePhoto, &PhotoReportButton::failed, &m_form, &ContainerPickupForm::setStatus);
    connect(&m_form, &ContainerPickupForm::changed, this, &ContainerPickupDialog::showState);
    // Run once by hand, since the form may not have reported any change yet: it creates the rows
    // for the numbers given at the start and hides the parts that are switched off.
    showState();
}

QCoro::Task<std::optional<ContainerPickupResult>>
ContainerPickupDialog::ask(QWidget *parent, const QString &container, const QString &seal,
                           bool isDrop, Services services)
{
    // The references are read only here, before the first co_await, so they need not outlive the
    // suspension.
    auto answered = answerOf(new ContainerPickupDialog(container, seal, isDrop, services, parent));
    const std::optional<ContainerPickupResult> result = co_await answered;
    co_return result;
}

// Appends one line of number field, scan button and photo button. Called from showRows() alone, so
// that the rows keep to the form's list.
void ContainerPickupDialog::addRow(NumberRows &rows)
{
    const CargoFieldKind kind = rows.kind;
    // The new row's index, taken before the field is appended. It counts from 0 in object names
    // and calls to the form, while the label counts from 1: the first container row is
    // "container_0" and reads "Контейнер 1".
    const qsizetype row = rows.fields.size();
    const bool exterior = kind == CargoFieldKind::container;
    const QString label = exterior
        ? S::fmt(u"container_n"_s, {{u"n"_s, row + 1}}, u"Контейнер {n}"_s)
        : S::fmt(u"seal_n"_s, {{u"n"_s, row + 1}}, u"Пломба {n}"_s);
    auto *field = new QLineEdit(this);
    field->setObjectName((exterior ? u"container_"_s : u"seal_"_s) + QString::number(row));
    field->setPlaceholderText(label);
    field->setInputMethodHints(Qt::ImhUppercaseOnly);
    // A container row reads the container's side: number, markings and chassis at once.
    auto *scan = new OcrFieldScanButton(
        kind, m_services.ocr, m_services.picker,
        exterior ? std::optional(CargoOcrMode::containerAndChassis) : std::nullopt, this);
    scan->setObjectName(field->objectName() + u"_scan"_s);
    auto *photo = new PhotoReportButton(label, m_services.picker, this);
    auto *line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(scan);
    line->addWidget(photo);
    rows.layout->addLayout(line);
    // Both lists grow together, because showRows() uses one index for the two.
    rows.fields.append(field);
    rows.photos.append(photo);

    // The index is captured by value. It stays right because rows are only appended and never
    // removed or reordered.
    connect(field, &QLineEdit::textEdited, this, [this, exterior, row](const QString &text) {
        if (exterior)
            m_form.typeContainer(row, text);
        else
            m_form.typeSeal(row, text);
    });
    // A scan with several values goes to the form with the kind alone, and the form spreads it
    // over its fields; a single value, below, also carries the row it was read for.
    connect(scan, &OcrFieldScanButton::scanned, this,
            [this, kind](const CargoOcrMultiResult &result) { m_form.takeRowScan(kind, result); });
    connect(scan, &OcrFieldScanButton::valueFound, this,
            [this, kind, row](const QString &value) { m_form.takeRowValue(kind, row, value); });
    connect(scan, &OcrFieldScanButton::failed, &m_form, &ContainerPickupForm::setStatus);
    // No row is passed: a photo belongs to the whole section, and showRows() gives the same path
    // to each of its photo buttons.
    connect(photo, &PhotoReportButton::picked, this,
            [this, kind](const QString &path) { m_form.takeRowPhoto(kind, path); });
    connect(photo, &PhotoReportButton::failed, &m_form, &ContainerPickupForm::setStatus);
}

// Brings a section in line with the form: missing rows are added first, then each gets its text
// and the section's photo. With one row on screen and two texts, row 1 is created and both are
// filled. Nothing here takes rows away, so the form's list is expected not to shrink.
void ContainerPickupDialog::showRows(NumberRows &rows, const QStringList &texts,
                                     const QString &photo)
{
    while (rows.fields.size() < texts.size())
        addRow(rows);
    for (qsizetype row = 0; row < texts.size(); ++row) {
        followText(rows.fields.at(row), texts.at(row));
        rows.photos.at(row)->setCurrentPath(photo);
    }
}

// Copies the whole form into the widgets after any change. It can be entered again from the
// signals its own setters cause, so each step has to settle once widget and form agree.
void ContainerPickupDialog::showState()
{
    showRows(m_containerRows, m_form.containers(), m_form.exteriorPhoto());
    showRows(m_sealRows, m_form.seals(), m_form.sealPhoto());
    // Covers the line edits only; the damage text lives in a QPlainTextEdit and is handled on its
    // own below.
    for (std::size_t index = 0; index < m_fields.size(); ++index)
        followText(m_fields.at(index), m_form.text(PickupField(index)));
    // setPlainText() resets the cursor and emits textChanged, which calls the form again. Writing
    // only on a difference keeps the cursor in place while the driver types and ends the round
    // trip.
    if (m_damageText->toPlainText() != m_form.text(PickupField::damageText))
        m_damageText->setPlainText(m_form.text(PickupField::damageText));
    // setChecked() emits toggled only when the state really changes, so repeating the form's own
    // value sends nothing back.
    m_linkChassis->setChecked(m_form.linksChassis());
    m_chassisFields->setVisible(m_form.linksChassis());
    m_hasDamage->setChecked(m_form.hasDamage());
    m_damagePart->setVisible(m_form.hasDamage());
    m_damagePhoto->setCurrentPath(m_form.damagePhoto());
    m_status->setText(m_form.status());
    m_status->setVisible(!m_form.status().isEmpty());
}

void ContainerPickupDialog::confirm()
{
    // Without a result the dialog stays open with everything typed still in place. m_answer is set
    // before accept(), so it is ready when the dialog finishes, and it remains empty after a
    // cancel.
    m_answer = m_form.result();
    if (m_answer)
        accept();
}

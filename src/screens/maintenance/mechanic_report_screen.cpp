/*
 * Builds the report form's widgets and keeps them in step with MechanicReportForm, which holds the
 * chosen unit, the severity and the photos; the description stays in its text field until it is
 * submitted. Clicks call the form, its changed signal runs redraw(), and redraw() copies the
 * form's state back into the widgets. The choice rows are made once and later found by their
 * position in the layout, while the thumbnails are replaced on each redraw. Photos arrive through
 * a coroutine that waits for the picker.
 */
#include "mechanic_report_screen.h"

#include "card_column.h"
#include "core/l10n/s.h"
#include "core/maintenance/maintenance_card.h"
#include "core/platform/notices.h"
#include "maintenance_severity_dot.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/platform/desktop_image_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int reportDescriptionLines = 5;
constexpr int reportDotSize = 14;
constexpr int thumbnailSize = 90;
constexpr int thumbnailRadius = 8;
constexpr int submitHeight = 52;

QLabel *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"color: #FFC107; font-weight: bold;"_s);
    return label;
}

// A row the user taps to choose it.
class ChoiceRow final : public QPushButton
{
public:
    // The button has no text of its own; callers fill its horizontal layout with labels.
    // chosenBackground is pasted into the style sheet, so it can be any colour notation style
    // sheets accept, such as "#004D40" or "rgba(255, 255, 255, 30)".
    ChoiceRow(const QString &objectName, const QString &chosenBackground, QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(objectName);
        setCheckable(true);
        setFlat(true);
        setStyleSheet(u"QPushButton { text-align: left; border: none; padding: 4px; }"
                      "QPushButton:checked { background: %1; }"_s.arg(chosenBackground));
        setLayout(new QHBoxLayout);
    }
    // The static cast holds only while the constructor sets a QHBoxLayout; another kind of layout
    // there has to change this line too.
    [[nodiscard]] QHBoxLayout *row() const { return static_cast<QHBoxLayout *>(layout()); }
};

// Makes a square thumbnail with rounded corners. The picture is scaled to cover the square and the
// rest is cut off: 400 x 200 becomes 180 x 90, of which the left 90 pixels are seen, since drawing
// starts at 0, 0. A file that cannot be read gives an empty picture, and only the plain background
// is left.
QPixmap thumbnailOf(const QString &path)
{
    const QPixmap picture = QPixmap(path).scaled(
        thumbnailSize, thumbnailSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap rounded(thumbnailSize, thumbnailSize);
    // A new pixmap starts with undefined content, so it is cleared first; the corners outside the
    // clip keep this transparency.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, thumbnailSize, thumbnailSize, thumbnailRadius, thumbnailRadius);
    // Set before both drawing calls, so that the background and the picture are rounded alike.
    painter.setClipPath(clip);
    painter.fillRect(rounded.rect(), QColor(0x37474F));
    painter.drawPixmap(0, 0, picture);
    return rounded;
}

} // namespace

// m_picker is a reference bound either to the caller's picker or to the page's own one, so
// m_ownPicker has to be declared before it. A picker handed in stays the caller's property and
// must outlive its use by this page.
MechanicReportScreen::MechanicReportScreen(const AuthSession &session, const QString &truckLine,
                                           const QString &chassisLine, Services services,
                                           QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_ownPicker(services.picker ? nullptr : std::make_unique<DesktopImagePicker>(this))
    , m_picker(services.picker ? *services.picker : *m_ownPicker)
    , m_form(new MechanicReportForm(session, truckLine, chassisLine, services.form, this))
    , m_unitRows(new QVBoxLayout)
    , m_severityRows(new QVBoxLayout)
    , m_description(new QPlainTextEdit(this))
    , m_camera(new QPushButton(S::u(u"📷 Фото"_s), this))
    , m_gallery(new QPushButton(S::u(u"Галерея"_s), this))
    , m_photoScroll(new QScrollArea(this))
    , m_photoStrip(new QWidget)
    , m_photos(new QHBoxLayout(m_photoStrip))
    , m_submit(new QPushButton(this))
{
    setObjectName(u"mechanicReportScreen"_s);
    auto *bar = new AppBar(S::u(u"🔧 Звіт механіку"_s), this);
    ScreenNavigator *const navigator = &m_services.navigator;
    connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, navigator,
            &ScreenNavigator::pop);

    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    form->addWidget(sectionHeading(S::u(u"Рапорт до якого номера?"_s), content));
    auto *hint = new QLabel(S::u(u"Оберіть трак або шасі — звіт піде лише в бортовий журнал цієї "
                                 u"одиниці. Контейнер сюди не пишемо (CMR)."_s),
                            content);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"font-size: 9pt; color: #9E9E9E;"_s);
    form->addWidget(hint);
    m_unitRows->setSpacing(2);
    form->addLayout(m_unitRows);
    form->addWidget(sectionHeading(S::u(u"Статус (виставляє водій)"_s), content));
    form->addLayout(m_severityRows);
    form->addWidget(new QLabel(S::u(u"Опис (текст)"_s), content));
    m_description->setObjectName(u"description"_s);
    // Room for five lines of the current font plus 12 pixels: a line spacing of 16 gives 16 * 5 +
    // 12 = 92.
    m_description->setFixedHeight(
        m_description->fontMetrics().lineSpacing() * reportDescriptionLines + 12);
    form->addWidget(m_description);
    auto *pickers = new QHBoxLayout;
    m_camera->setObjectName(u"camera"_s);
    m_gallery->setObjectName(u"gallery"_s);
    pickers->addWidget(m_camera);
    pickers->addWidget(m_gallery);
    form->addLayout(pickers);
    m_photos->setContentsMargins(0, 0, 0, 0);
    m_photos->setSpacing(8);
    m_photoScroll->setObjectName(u"photoStrip"_s);
    m_photoScroll->setWidget(m_photoStrip);
    m_photoScroll->setWidgetResizable(true);
    m_photoScroll->setFixedHeight(thumbnailSize + 4);
    m_photoScroll->setFrameShape(QFrame::NoFrame);
    m_photoScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form->addWidget(m_photoScroll);
    m_submit->setObjectName(u"submit"_s);
    m_submit->setFixedHeight(submitHeight);
    m_submit->setStyleSheet(u"background: #00897B; color: white; font-weight: bold;"_s);
    form->addWidget(m_submit);
    form->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);

    connect(m_camera, &QPushButton::clicked, this,
            [this] { launch(pickPhoto(ImageSource::camera)); });
    connect(m_gallery, &QPushButton::clicked, this,
            [this] { launch(pickPhoto(ImageSource::gallery)); });
    // The text is read at the moment of the click; the page does not pass edits to the form before
    // that.
    connect(m_submit, &QPushButton::clicked, this,
            [this] { m_form->submit(m_description->toPlainText()); });
    connect(m_form, &MechanicReportForm::changed, this, &MechanicReportScreen::redraw);
    Notices *const notices = &m_services.notices;
    // The connection has the notices as its receiver and does not capture the page; Qt drops it
    // when either the form or the notices go.
    connect(m_form, &MechanicReportForm::refused, notices,
            [notices](const QString &notice) { notices->post(notice); });
    // The signal goes out before pop(), so directly connected listeners run while the page is
    // still in place. Nothing that uses the page should be added after pop().
    connect(m_form, &MechanicReportForm::submitted, this, [this, navigator] {
        Q_EMIT submitted();
        navigator->pop();
    });
    // The rows have to exist before the first redraw(), which takes them from the layouts without
    // a null check.
    addChoiceRows();
    redraw();
}

MechanicReportScreen::~MechanicReportScreen() = default;

void MechanicReportScreen::addChoiceRows()
{
    MechanicReportForm *const form = m_form;
    // Rows are made once, in the order of units(), and redraw() pairs row i with unit i. The
    // number and order of units therefore have to stay the same while the page lives.
    for (const MechanicReportUnit &unit : m_form->units()) {
        auto *row = new ChoiceRow(u"unit_"_s + unit.type, u"#004D40"_s, this);
        auto *mark = new QLabel(row);
        // redraw() looks the label up by this name and uses the result unchecked, so the two have
        // to be renamed together.
        mark->setObjectName(u"radioMark"_s);
        row->row()->addWidget(mark);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(unit.title, row);
        title->setStyleSheet(u"font-weight: bold;"_s);
        texts->addWidget(title);
        // A unit without a number still gets a row that can be chosen; the placeholder text and
        // the red colour point the gap out.
        auto *label
            = new QLabel(unit.label.isEmpty() ? S::u(u"(немає номера)"_s) : unit.label, row);
        label->setObjectName(u"unitNumber"_s);
        label->setStyleSheet(unit.label.isEmpty() ? u"color: #FF5252;"_s : u"color: #FFD740;"_s);
        texts->addWidget(label);
        row->row()->addLayout(texts, 1);
        // The button's own size hint ignores the layout inside it, so the height is taken from the
        // layout.
        row->setMinimumHeight(row->row()->sizeHint().height());
        const QString type = unit.type;
        connect(row, &QPushButton::clicked, form, [form, type] { form->setUnitType(type); });
        m_unitRows->addWidget(row);
    }
    // Follows the same pairing by position as the units, with MaintenanceCard::severities() giving
    // the order here and in redraw().
    for (const MaintenanceSeverity severity : MaintenanceCard::severities()) {
        auto *row = new ChoiceRow(u"severity_"_s + MaintenanceSeverities::code(severity),
                                  u"rgba(255, 255, 255, 30)"_s, this);
        row->row()->addWidget(new MaintenanceSeverityDot(severity, reportDotSize, row));
        auto *label = new QLabel(MaintenanceCard::severityLabel(severity), row);
        label->setObjectName(u"severityLabel"_s);
        row->row()->addWidget(label, 1);
        row->setMinimumHeight(row->row()->sizeHint().height());
        connect(row, &QPushButton::clicked, form,
                [form, severity] { form->setSeverity(severity); });
        m_severityRows->addWidget(row);
    }
}

void MechanicReportScreen::redraw()
{
    const QList<MechanicReportUnit> units = m_form->units();
    for (int i = 0; i < units.size(); ++i) {
        // Counts on m_unitRows holding nothing but choice rows: a heading or spacer added to it
        // would shift the indexes and break the cast.
        auto *row = static_cast<QPushButton *>(m_unitRows->itemAt(i)->widget());
        const bool chosen = units.at(i).type == m_form->unitType();
        // Sets the checked state from the form, which decides over whatever the click did to the
        // button. setChecked() does not emit clicked, so this does not call the form again.
        row->setChecked(chosen);
        row->findChild<QLabel *>(u"radioMark"_s)->setText(chosen ? u"◉"_s : u"○"_s);
    }
    const QList<MaintenanceSeverity> severities = MaintenanceCard::severities();
    for (int i = 0; i < severities.size(); ++i) {
        auto *row = static_cast<QPushButton *>(m_severityRows->itemAt(i)->widget());
        const bool chosen = severities.at(i) == m_form->severity();
        row->setChecked(chosen);
        row->findChild<QLabel *>(u"severityLabel"_s)
            ->setStyleSheet(chosen ? u"font-weight: bold;"_s : QString());
    }
    // Thumbnails are made anew from the form's paths, so they hold no state and a change in the
    // photos needs no comparison with the old strip.
    QList<QWidget *> thumbnails;
    for (const QString &path : m_form->photos()) {
        auto *thumbnail = new QLabel(m_photoStrip);
        thumbnail->setObjectName(u"photo"_s);
        thumbnail->setPixmap(thumbnailOf(path));
        thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
        thumbnails.append(thumbnail);
    }
    CardColumn::replace(m_photos, thumbnails);
    // Without photos the strip is hidden and its fixed height is given back to the layout.
    m_photoScroll->setVisible(!m_form->photos().isEmpty());
    // Both photo buttons and the submit button are off while a report is being stored, so a second
    // click cannot send it again.
    const bool saving = m_form->saving();
    m_camera->setEnabled(!saving);
    m_gallery->setEnabled(!saving);
    m_submit->setEnabled(!saving);
    m_submit->setText(saving ? S::u(u"Збереження…"_s) : S::u(u"✅ Надіслати механіку"_s));
}

// Suspends until the picker answers, so the click handler does not wait for the choice. A result
// without a path leaves the form untouched and shows no message.
LaunchedTask MechanicReportScreen::pickPhoto(ImageSource source)
{
    const PickedImage picked = co_await m_picker.pickImage(source, photoQuality);
    if (picked.path)
        m_form->addPhoto(*picked.path);
}

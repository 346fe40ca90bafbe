/*
 * Keeps a growing list of number fields, each with its own scan button, and reads them as one
 * primary value or one joined text. The constructor adds the first field and none is ever removed,
 * so the methods that use the first field need no check for an empty list. Scans and applyValue
 * store text as it comes; trimming and upper case are applied when the values are read.
 */
#include "dynamic_cargo_section.h"

#include "cargo_scan_button.h"
#include "cargo_section_header.h"
#include "core/l10n/s.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString cleaned(const QString &text)
{
    return text.trimmed().toUpper();
}

// The cursor goes to the end so that the driver can carry on typing after the value.
void putInto(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setCursorPosition(int(text.size()));
}

} // namespace

DynamicCargoSection::DynamicCargoSection(Setup setup, CargoOcrService &ocr, ImagePicker &picker,
                                         QWidget *parent)
    : QFrame(parent)
    , m_setup(std::move(setup))
    , m_ocr(&ocr)
    , m_picker(&picker)
    , m_rows(new QVBoxLayout)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    auto *add = addCargoSectionHeader(layout, this, m_setup.title, u"addField"_s);
    layout->addLayout(m_rows);
    connect(add, &QToolButton::clicked, this, &DynamicCargoSection::addField);
    addField();
}

// The number is taken before the field is appended: the first field shows the plain hint, the
// second the hint followed by " #2". Empty options make the scan button read all fields of the
// photo.
void DynamicCargoSection::addField()
{
    auto *field = new QLineEdit(this);
    const qsizetype position = m_fields.size() + 1;
    field->setPlaceholderText(position == 1 ? m_setup.hint
                                            : m_setup.hint + u" #"_s + QString::number(position));
    auto *scan = new CargoScanButton(*m_ocr, *m_picker, {}, this);
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(scan);
    m_rows->addLayout(row);
    m_fields.append(field);
    connect(scan, &CargoScanButton::scanned, this,
            [this, field](const CargoOcrMultiResult &result) { takeScan(field, result); });
    connect(scan, &CargoScanButton::failed, this, &DynamicCargoSection::warning);
}

QString DynamicCargoSection::primaryValue() const
{
    return cleaned(m_fields.first()->text());
}

// Fields holding "ab1 ", "" and "cd2" give "AB1, CD2".
QString DynamicCargoSection::allValues() const
{
    QStringList values;
    for (const QLineEdit *field : m_fields) {
        const QString value = cleaned(field->text());
        if (!value.isEmpty())
            values.append(value);
    }
    return values.join(u", "_s);
}

void DynamicCargoSection::setPrimaryValue(const QString &value)
{
    m_fields.first()->setText(cleaned(value));
}

void DynamicCargoSection::clearPrimary()
{
    setPrimaryValue({});
}

// A field with only spaces counts as empty. When all are filled, the first one is overwritten.
void DynamicCargoSection::applyValue(const QString &value)
{
    if (value.isEmpty())
        return;
    const auto empty = std::ranges::find_if(
        m_fields, [](const QLineEdit *field) { return field->text().trimmed().isEmpty(); });
    putInto(empty != m_fields.cend() ? *empty : m_fields.first(), value);
}

// The owner gets the result first, so if its handler writes to this field, the section's own value
// still has the last word. A photo that gave only other kinds leaves the field as it was and
// raises no warning, since the owner had something to use.
void DynamicCargoSection::takeScan(QLineEdit *field, const CargoOcrMultiResult &result)
{
    Q_EMIT scanned(result);
    const auto own = result.results.constFind(m_setup.kind);
    if (own != result.results.cend())
        putInto(field, own->value);
    else if (result.isEmpty())
        Q_EMIT warning(
            S::u(u"Не знайдено номер для цього поля. Спробуйте ближче або окреме фото."_s));
}

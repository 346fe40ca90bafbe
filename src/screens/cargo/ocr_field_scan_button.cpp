/*
 * Narrows a whole scan result down to one field. The inner CargoScanButton does the picking and
 * reading with this field preferred, and take splits its result into signals in a fixed order: the
 * whole result, the field's value, then the board number. Without a value the last two are not
 * sent.
 */
#include "ocr_field_scan_button.h"

#include "cargo_scan_button.h"
#include "core/l10n/s.h"
#include "core/recognition/board_number_finder.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isFilled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

OcrFieldScanButton::OcrFieldScanButton(CargoFieldKind kind, CargoOcrService &ocr,
                                       ImagePicker &picker, std::optional<CargoOcrMode> mode,
                                       QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_button(new CargoScanButton(ocr, picker, {.prioritize = kind, .mode = mode}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &CargoScanButton::scanned, this, &OcrFieldScanButton::take);
    connect(m_button, &CargoScanButton::failed, this, &OcrFieldScanButton::failed);
}

void OcrFieldScanButton::take(const CargoOcrMultiResult &result)
{
    Q_EMIT scanned(result);
    // A kind that was not read gives a default entry here and adds nothing to the result.
    QString value = result.results.value(m_kind).value;
    if (value.isEmpty() && m_kind == CargoFieldKind::chassis)
        value = result.results.value(CargoFieldKind::truck).value;
    if (value.isEmpty()) {
        // A container door photo whose markings were read has done its work.
        const bool markingsRead = isFilled(result.containerType) || isFilled(result.tareKg);
        // A container photo that gave only a tare, say, ends silently: the owner has it from
        // scanned. For other kinds the markings do not hold back the message.
        if (m_kind != CargoFieldKind::container || !markingsRead)
            Q_EMIT failed(S::u(u"Не знайдено — введіть номер вручну"_s));
        return;
    }
    Q_EMIT valueFound(value);
    // A number set by the recognition wins, even an empty one; the text lines are searched only
    // when none was set.
    const QString board = result.internalNumber
        ? *result.internalNumber
        : BoardNumberFinder::findInternalNumber(result.lines, {value}).value_or(QString());
    if (!board.isEmpty())
        Q_EMIT internalNumberFound(board);
}

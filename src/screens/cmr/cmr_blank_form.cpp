/*
 * Draws a zoomable CMR consignment note whose boxes can be clicked or dropped on. CmrBlankForm
 * arranges CmrBlankBox widgets in bands, and setNote hands them their text, source and active
 * mark. A box paints from two results, the colours of lookFor and the wrapped lines of laidParts,
 * and measures in unzoomed units that the painter scales. Clicks and drops leave the form as
 * signals, so the document changes on screen when setNote is called again. setZoom brings the
 * page, its spacing, the labels and the boxes to one common factor.
 */
#include "cmr_blank_form.h"

#include "core/cmr/cmr_field_accessor.h"
#include "core/l10n/s.h"

#include <QDragEnterEvent>
#include <QGesture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using F = CmrFieldId;

// The printed words of one box: iru stands alone on the classic blank, while the two firm texts
// form two lines on the other.
struct Caption
{
    F field{};
    QStringView iru;
    QStringView firmFirst;
    QStringView firmSecond;
};

// The order matters: caption() looks an entry up by box number, so box 16 is read from index 15.
// The field member is not compared there, and a misplaced entry would put its words on another
// box.
constexpr std::array<Caption, CmrFields::boxCount> captions{{
    {F::sender, u"1 Sender (name, address, country)", u"Expéditeur (nom, adresse, pays)",
     u"Afzender (naam, adres, land)"},
    {F::consignee, u"2 Consignee (name, address, country)", u"Destinataire (nom, adresse, pays)",
     u"Geadresseerde (naam, adres, land)"},
    {F::placeOfDelivery, u"3 Place of delivery of the goods", u"Lieu prévu pour la livraison",
     u"Plaats bestemd voor de aflevering"},
    {F::placeAndDateTakingOver, u"4 Place and date of taking over",
     u"Lieu et date de prise en charge", u"Plaats en datum van in ontvangstneming"},
    {F::attachedDocuments, u"5 Documents attached", u"Documents annexés",
     u"Bijgevoegde documenten"},
    {F::marksAndNumbers, u"6 Marks and Nos",
     u"6  Container no / La/los ref / Inhoud / Zegel / Bijzonderheden", u"Merken en nummers"},
    {F::packageCount, u"7 Number of packages", u"Nombre de colis", u"Aantal colli"},
    {F::packingMethod, u"8 Method of packing", u"Mode d'emballage", u"Wijze van verpakking"},
    {F::goodsDescription, u"9 Nature of the goods", u"Nature de la marchandise",
     u"Aard der goederen"},
    {F::statisticalNumber, u"10 Statistical number", u"No statistique", u"Statistisch nummer"},
    {F::grossWeightKg, u"11 Gross weight in kg", u"Poids brut kg", u"Gewicht"},
    {F::volumeM3, u"12 Volume in m³", u"Cubage m³", u"Inhoud in m³"},
    {F::senderInstructions, u"13 Sender's instructions", u"13  Instructies afzender",
     u"Chassis no · Aankomst · Vertrek"},
    {F::freightPayment, u"14 Instructions as to payment for carriage",
     u"Prescriptions d'affranchissement", u"Frankeringsvoorschriften"},
    {F::reimbursement, u"15 Cash on delivery", u"Remboursement", u"Remboursement"},
    {F::carrier, u"16 Carrier (name, address, country)", u"16  Vervoerder (Brenmoor — uit onze DB)",
     u"Transporteur"},
    {F::successiveCarriers, u"17 Successive carriers", u"Transporteurs successifs",
     u"Opvolgende vervoerders"},
    {F::carrierReservations, u"18 Carrier's reservations and observations",
     u"18  Voorbehoud / opmerkingen vervoerder", u"Besteld · Belading · Losplaats · Lossing"},
    {F::specialAgreements, u"19 Special agreements", u"19  Bijzondere overeenkomsten",
     u"Leeg retour · Rederij"},
    {F::charges, u"20 To be paid by", u"À payer par", u"Te betalen door"},
    {F::establishedAt, u"21 Established in / on", u"Établi à / le", u"Opgemaakt te / op"},
    {F::senderSignature, u"22 Signature and stamp of the sender", u"Signature et timbre afzender",
     u"Handtekening en stempel afzender"},
    {F::carrierSignature, u"23 Signature and stamp of the carrier", u"23  Signature transporteur",
     u"Brenmoor Transport B.V. (DB)"},
    {F::goodsReceived, u"24 Goods received", u"Marchandises reçues, Lieu, Date",
     u"Goederen ontvangen, Plaats, Datum"},
}};

// The mark the terminal-times sections write for a stay of more than an hour.
constexpr QStringView longDwellMark = u"⚠ >60";
// Inside the frame, around the box's parts.
constexpr QMarginsF boxPadding{4, 3, 4, 3};
// These lengths are in unzoomed units, like the box padding; the painter's scale enlarges them.
constexpr qreal numberGap = 4;
constexpr qreal dotSize = 6;
// 6 for the dot and 4 of space make 10 units, taken off the caption's width so that it does not
// run under the dot.
constexpr qreal dotRoom = dotSize + 4;
constexpr qreal captionGap = 2;

// The text wrapped at word boundaries (anywhere in a word too long for a line) into lines of
// that width, the text's own line breaks kept, and no more than maxLines of them. With text
// left over, more is set and, when asked for, the last line takes the rest cut with an ellipsis.
QStringList wrappedLines(const QString &text, const QFont &font, const QPaintDevice *device,
                         qreal width, int maxLines, bool elideLast, bool *more)
{
    QString flowing = text;
    // QTextLayout does not break lines at a newline character, but it does at a line separator.
    flowing.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flowing, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const auto lineText = [&flowing](qsizetype start, qsizetype length) {
        // A line's range can include its separator, which becomes a space and is trimmed at the
        // ends. A length of -1 takes everything up to the end of the text.
        return flowing.mid(start, length).replace(QChar::LineSeparator, u' ').trimmed();
    };
    QStringList lines;
    qsizetype lastStart = 0;
    *more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A box narrower than its padding would give a negative width.
        line.setLineWidth(std::max<qreal>(width, 1));
        // Checked after one more line was created, because a valid line beyond the limit is the
        // proof that text is left over. With a limit of 2 and text for three lines, the third sets
        // more and is not kept.
        if (lines.size() == maxLines) {
            *more = true;
            break;
        }
        lastStart = line.textStart();
        lines << lineText(lastStart, line.textLength());
    }
    layout.endLayout();
    if (*more && elideLast) {
        // The last line is taken again from its start to the end of the text, so it can hold words
        // from beyond its own break. Captions "A" and "B" with one line allowed become "A B" if
        // that fits, and are cut with an ellipsis if not. maxLines must be at least 1, or there is
        // no last line to replace.
        lines.last() = QFontMetricsF(font, device)
                           .elidedText(lineText(lastStart, -1), Qt::ElideRight, width);
    }
    return lines;
}

// The values stand in the order ground, frame, frame width, dot and text colour. An invalid QColor
// as the dot means that no dot is drawn.
CmrBlankBox::Look sourceLook(CmrFieldSource source)
{
    switch (source) {
    case CmrFieldSource::automatic:
        return {QColor(0xE8F5E9), QColor(0x388E3C), 0.75, QColor(0x388E3C), Qt::black};
    case CmrFieldSource::edited:
        return {QColor(0xFFF3E0), QColor(0xF57C00), 0.75, QColor(0xEF6C00), Qt::black};
    case CmrFieldSource::needsOcr:
        return {QColor(0xE3F2FD), QColor(0x1976D2), 0.75, QColor(0x1976D2), Qt::black};
    case CmrFieldSource::mismatch:
        return {QColor(0xFFEBEE), QColor(0xD32F2F), 0.75, QColor(0xD32F2F), QColor(0xC62828)};
    case CmrFieldSource::empty:
        break;
    }
    return {Qt::white, Qt::black, 0.75, QColor(), Qt::gray};
}

constexpr int pageMargin = 6;
constexpr int bandGap = 3;

} // namespace

CmrBlankBox::CmrBlankBox(CmrFieldId field, QStringList caption, QWidget *parent)
    : QFrame(parent)
    , m_field(field)
    , m_caption(std::move(caption))
{
    // The number stands in its own cell in front of the caption, which may begin with it too.
    if (!m_caption.isEmpty())
        m_caption.first() = CmrFields::captionAfterNumber(field, m_caption.first());
    // Box 16 is named cmrBox16, which lets a single box be found by its number.
    setObjectName(u"cmrBox"_s + QString::number(CmrFields::box(field)));
    setAcceptDrops(takesInput());
    setCursor(takesInput() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(24);
}

// Nothing laid out is stored, so a repaint is enough to bring wrapping, font and colours up to
// date. The hover state is kept, since it belongs to a running drag.
void CmrBlankBox::setContent(const QString &text, CmrFieldSource source, bool active)
{
    m_text = text;
    m_source = source;
    m_active = active;
    update();
}

void CmrBlankBox::setZoom(qreal zoom)
{
    m_zoom = zoom;
    // At zoom 1.5 the minimum is 36 pixels. The box's real size comes from the layout it sits in.
    setMinimumHeight(qRound(24 * zoom));
    update();
}

// Starts from the source's colours and lets one state override them: a long-dwell mark wins over a
// hover, and a hover over the active field. A box with the mark therefore stays red while
// something is dragged over it.
CmrBlankBox::Look CmrBlankBox::lookFor(CmrFieldId field, CmrFieldSource source, const QString &text,
                                       bool hovered, bool active)
{
    Look look = sourceLook(source);
    // The dot tells where a text came from, so a blank box shows none, and neither does the
    // carrier box.
    if (field == F::carrier || text.trimmed().isEmpty())
        look.dot = QColor();
    const bool dwellBox = field == F::senderInstructions || field == F::carrierReservations;
    if (dwellBox && text.contains(longDwellMark)) {
        look.ground = QColor(0xFFEBEE);
        look.frame = QColor(0xD32F2F);
        look.frameWidth = 2.5;
    } else if (hovered) {
        look.ground = QColor(0xFFECB3);
        look.frame = QColor(0xFF5722);
        look.frameWidth = 2.5;
    } else if (active) {
        // Just the frame changes here; the ground keeps telling the source.
        look.frame = QColor(0xEF6C00);
        look.frameWidth = 2.5;
    }
    return look;
}

CmrBlankBox::Look CmrBlankBox::look() const
{
    return lookFor(m_field, m_source, m_text, m_hovered, m_active);
}

// Longer texts get smaller type so that more of them fits: 50 characters give 8 points, 51 give 7
// and 201 give 5.5. The count includes spaces and line breaks.
qreal CmrBlankBox::textPointSize(const QString &text)
{
    const qsizetype length = text.size();
    if (length <= 50)
        return 8;
    if (length <= 100)
        return 7;
    if (length <= 200)
        return 6;
    return 5.5;
}

QFont CmrBlankBox::numberFont() const
{
    QFont number = font();
    number.setPointSizeF(9);
    number.setBold(true);
    return number;
}

QFont CmrBlankBox::captionFont() const
{
    QFont caption = font();
    caption.setPointSizeF(5.5);
    return caption;
}

// A blank text gets the small italic used for the hint that paintEvent draws in its place. Like
// the other two fonts it carries no zoom, because the painter's scale adds it.
QFont CmrBlankBox::textFont() const
{
    QFont text = font();
    if (m_text.trimmed().isEmpty()) {
        text.setPointSizeF(7);
        text.setItalic(true);
        return text;
    }
    text.setPointSizeF(textPointSize(m_text));
    text.setWeight(takesInput() ? QFont::Normal : QFont::DemiBold);
    return text;
}

// Computes where caption and text go for the present size and content. It runs on each paint, and
// paintEvent and paintText draw what it returns without measuring the lines' breaks again.
CmrBlankBox::Parts CmrBlankBox::laidParts() const
{
    // Dividing by the zoom gives the unzoomed size: 300 pixels at zoom 1.5 are 200 units, and 192
    // after 4 of padding on either side. Wrapping thus stays nearly the same at every zoom, apart
    // from the rounding of pixels.
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(size()) / m_zoom) - boxPadding;
    const QFontMetricsF numberMetrics(numberFont(), this);
    const qreal numberWidth
        = numberMetrics.horizontalAdvance(QString::number(CmrFields::box(m_field))) + numberGap;
    // Taken from look(), as in paintEvent, so the room kept free matches the dot that is drawn.
    const bool dotted = look().dot.isValid();

    Parts laid;
    const QFont caption = captionFont();
    const QFontMetricsF captionMetrics(caption, this);
    const qreal captionWidth = area.width() - numberWidth - (dotted ? dotRoom : 0);
    bool captionCut = false;
    laid.captionLines = wrappedLines(m_caption.join(u'\n'), caption, this, captionWidth,
                                     maxCaptionLines, true, &captionCut);
    laid.caption = QRectF(area.left() + numberWidth, area.top(), captionWidth,
                          captionMetrics.lineSpacing() * laid.captionLines.size());

    // The text begins below whichever is taller, the number or the caption's lines.
    const qreal headHeight = std::max(numberMetrics.height(), laid.caption.height());
    laid.text = area.adjusted(0, headHeight + captionGap, 0, 0);
    if (m_text.trimmed().isEmpty())
        return laid;
    const QFont text = textFont();
    const qreal lineSpacing = QFontMetricsF(text, this).lineSpacing();
    // Whole lines that fit: a height of 50 with a spacing of 12 gives 4. A box too low for one
    // line still gets one, which paintText clips.
    const int room = std::clamp(int(laid.text.height() / lineSpacing), 1, maxTextLines);
    // No ellipsis is asked for here; textFades reports the left-over text, and paintText shows it
    // as a fade.
    laid.textLines
        = wrappedLines(m_text, text, this, laid.text.width(), room, false, &laid.textFades);
    return laid;
}

void CmrBlankBox::paintEvent(QPaintEvent *)
{
    const Look drawn = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is drawn in unzoomed units, matching the rectangles of laidParts.
    painter.scale(m_zoom, m_zoom);
    const QRectF frame(QPointF(0, 0), QSizeF(size()) / m_zoom);
    // A pen draws centred on its line, so half its width is taken off each side to keep the whole
    // frame inside the box: 1.25 for a frame of 2.5.
    const qreal inset = drawn.frameWidth / 2;
    painter.fillRect(frame, drawn.ground);
    painter.setPen(QPen(drawn.frame, drawn.frameWidth));
    painter.drawRect(frame.adjusted(inset, inset, -inset, -inset));

    const Parts laid = laidParts();
    const bool greyed = !takesInput();
    const QColor captionColour = greyed ? Qt::gray : Qt::black;
    const QRectF area = frame - boxPadding;
    painter.setFont(numberFont());
    painter.setPen(captionColour);
    // Drawing at a point places the baseline there, so the ascent is added to bring the number's
    // top to the area's top.
    painter.drawText(area.topLeft() + QPointF(0, painter.fontMetrics().ascent()),
                     QString::number(CmrFields::box(m_field)));

    painter.setFont(captionFont());
    painter.drawText(laid.caption, Qt::AlignLeft | Qt::AlignTop, laid.captionLines.join(u'\n'));
    if (drawn.dot.isValid()) {
        painter.setBrush(drawn.dot);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(area.right() - dotSize, area.top() + 1, dotSize, dotSize));
    }

    painter.setFont(textFont());
    if (m_text.trimmed().isEmpty()) {
        painter.setPen(Qt::gray);
        // laidParts leaves textLines empty for a blank text, so the painter wraps the hint itself.
        painter.drawText(laid.text, Qt::TextWordWrap,
                         greyed ? S::u(u"(з бази Brenmoor)"_s) : S::u(u"тап / drag сюди"_s));
        return;
    }
    paintText(painter, laid, drawn);
}

// Expects the painter scaled and set to textFont(), as paintEvent leaves it, since the line
// spacing is read from the painter.
void CmrBlankBox::paintText(QPainter &painter, const Parts &laid, const Look &drawn) const
{
    const bool greyed = !takesInput();
    painter.setPen(greyed ? QColor(Qt::darkGray) : drawn.text);
    painter.save();
    // Keeps a line that is taller than the text's area from running over the frame.
    painter.setClipRect(laid.text);
    const qreal lineSpacing = painter.fontMetrics().lineSpacing();
    qreal top = laid.text.top();
    for (const QString &line : laid.textLines) {
        painter.drawText(QPointF(laid.text.left(), top + painter.fontMetrics().ascent()), line);
        top += lineSpacing;
    }
    painter.restore();
    if (!laid.textFades)
        return;
    // The last line shown fades into the box's ground: the text goes on.
    const QRectF lastLine(laid.text.left(), top - lineSpacing, laid.text.width(), lineSpacing);
    QLinearGradient fade(lastLine.topLeft(), lastLine.bottomLeft());
    // The fade starts from the ground's own colour at zero alpha, so it blends with a tinted
    // ground as well as with white. It begins where the last line does: three lines of 10 from 20
    // leave top at 50, and the fade covers 40 to 50.
    QColor clear = drawn.ground;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, drawn.ground);
    painter.fillRect(lastLine, fade);
}

void CmrBlankBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is released outside the box counts as cancelled.
    if (takesInput() && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT tapped(m_field);
}

// An empty result means there is nothing to take; dragEnterEvent and dropEvent both refuse on it.
// Text of spaces alone counts as empty because it is trimmed.
QString CmrBlankBox::droppableText(const QMimeData *mime)
{
    if (!mime)
        return {};
    if (mime->hasText())
        return mime->text().trimmed();
    // A file dragged from the desktop arrives as its address.
    if (mime->hasUrls() && !mime->urls().isEmpty())
        return mime->urls().constFirst().toString();
    return {};
}

void CmrBlankBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (!takesInput() || droppableText(event->mimeData()).isEmpty()) {
        // A drag refused on entering brings no drop to this box.
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_hovered = true;
    update();
}

void CmrBlankBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_hovered = false;
    update();
    QFrame::dragLeaveEvent(event);
}

void CmrBlankBox::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the hover colours are cleared here too, even
    // when the drop is refused.
    m_hovered = false;
    update();
    const QString text = droppableText(event->mimeData());
    if (!takesInput() || text.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT dropped(m_field, text);
}

// Builds the page at its unzoomed size from the top down, then installs the zoom handling, and
// applies the zoom last. The numbers beside fields and bands are stretch shares, not lengths.
CmrBlankForm::CmrBlankForm(CmrBlankKind blankKind, int copyNumber, QWidget *parent)
    : QScrollArea(parent)
    , m_blankKind(blankKind)
{
    setObjectName(u"cmrBlankForm"_s);
    auto *page = new QFrame;
    page->setObjectName(u"cmrBlankPage"_s);
    page->setFixedSize(pageSize);
    page->setStyleSheet(u"#cmrBlankPage { background: white; border: 1.5px solid black; }"_s);
    auto *column = new QVBoxLayout(page);
    m_pageColumn = column;
    column->addWidget(header(copyNumber));
    column->addSpacing(1);

    auto *bandA = new QWidget(page);
    auto *columns = new QHBoxLayout(bandA);
    m_bandColumns = columns;
    columns->setContentsMargins(0, 0, 0, 0);
    // The two columns share the width 11 to 9, so the left one gets about 55 percent.
    columns->addWidget(band({{F::sender, 5},
                             {F::consignee, 5},
                             {F::placeOfDelivery, 3},
                             {F::placeAndDateTakingOver, 3},
                             {F::attachedDocuments, 2}},
                            Qt::Vertical),
                       11);
    columns->addWidget(band({{F::carrier, 6},
                             {F::successiveCarriers, 3},
                             {F::carrierReservations, 4},
                             {F::specialAgreements, 2}},
                            Qt::Vertical),
                       9);
    // The four bands have shares of 36, 10, 7 and 8, together 61, so this one takes about 59
    // percent of the height they divide, as far as minimum heights allow.
    column->addWidget(bandA, 36);
    column->addWidget(band({{F::marksAndNumbers, 22},
                            {F::packageCount, 6},
                            {F::packingMethod, 6},
                            {F::goodsDescription, 24},
                            {F::statisticalNumber, 8},
                            {F::grossWeightKg, 8},
                            {F::volumeM3, 8}},
                           Qt::Horizontal),
                      10);
    column->addWidget(band({{F::senderInstructions, 38},
                            {F::freightPayment, 10},
                            {F::reimbursement, 10},
                            {F::charges, 14}},
                           Qt::Horizontal),
                      7);
    column->addWidget(band({{F::establishedAt, 10},
                            {F::senderSignature, 12},
                            {F::carrierSignature, 12},
                            {F::goodsReceived, 14}},
                           Qt::Horizontal),
                      8);
    column->addSpacing(1);
    QLabel *footer = scaledLabel(
        u"Ce transport est soumis, nonobstant toute clause contraire, à la Convention relative au "
        "contrat de transport international de marchandises par route (CMR)."_s,
        5.5, false, page);
    // Replaces the black that scaledLabel sets.
    footer->setStyleSheet(u"color: grey;"_s);
    column->addWidget(footer);
    // The scroll area takes ownership of the page here, which was created without a parent.
    setWidget(page);
    setAlignment(Qt::AlignHCenter);

    // Ctrl with the wheel and a touchpad's pinch (a native gesture) arrive at the widget under
    // the pointer, a pinch on a touch screen as a gesture at the view.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->installEventFilter(this);
    page->installEventFilter(this);
    m_zoomButtons = zoomButtons();
    // The labels have had their point sizes recorded but not applied, so even a factor of 1 has
    // work to do. It comes after setWidget because setZoom resizes widget().
    setZoom(1);
}

QLabel *CmrBlankForm::scaledLabel(const QString &text, qreal pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: black;"_s);
    // The unzoomed size is kept with the label, so setZoom scales from it each time and rounding
    // does not pile up over many steps.
    m_labels.append({label, pointSize});
    return label;
}

QWidget *CmrBlankForm::zoomButtons()
{
    // A child of the scroll area rather than of the page, so the buttons neither scroll nor zoom
    // with it; resizeEvent puts them in their corner.
    auto *buttons = new QWidget(this);
    buttons->setObjectName(u"cmrBlankZoom"_s);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto addButton = [this, buttons, row](const QString &name, const QString &label,
                                                const QString &tip, qreal factor) {
        auto *button = new QToolButton(buttons);
        button->setObjectName(name);
        button->setText(label);
        button->setToolTip(tip);
        // Clicking a zoom button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // Reads m_zoom at the click, so repeated clicks multiply; setZoom clamps the result.
        connect(button, &QToolButton::clicked, this, [this, factor] { setZoom(m_zoom * factor); });
        row->addWidget(button);
    };
    addButton(u"zoomOut"_s, u"−"_s, S::u(u"Зменшити"_s), 1 / zoomStep);
    addButton(u"zoomIn"_s, u"+"_s, S::u(u"Збільшити"_s), zoomStep);
    buttons->adjustSize();
    return buttons;
}

// Sets the absolute factor, not a change to it. Lengths are computed from their unzoomed values,
// while the scroll position is carried over from the previous zoom.
void CmrBlankForm::setZoom(qreal zoom)
{
    const qreal zoomed = std::clamp(zoom, minZoom, maxZoom);
    // The point in the middle of the view stays there.
    const QPointF centre(horizontalScrollBar()->value() + viewport()->width() / 2.0,
                         verticalScrollBar()->value() + viewport()->height() / 2.0);
    // Uses the clamped factor and must come before m_zoom is overwritten. At the limit the change
    // is 1 and the view stays where it is.
    const qreal change = zoomed / m_zoom;
    m_zoom = zoomed;
    const auto scaled = [zoomed](int length) { return qRound(length * zoomed); };
    m_pageColumn->setContentsMargins(scaled(pageMargin), scaled(pageMargin), scaled(pageMargin),
                                     scaled(pageMargin));
    m_pageColumn->setSpacing(scaled(bandGap));
    m_bandColumns->setSpacing(scaled(bandGap));
    for (const auto &[label, pointSize] : std::as_const(m_labels)) {
        QFont font = label->font();
        font.setPointSizeF(pointSize * zoomed);
        label->setFont(font);
    }
    for (CmrBlankBox *box : std::as_const(m_boxes))
        box->setZoom(zoomed);
    // The scroll bars' ranges follow the page's size, so it is resized before their values are
    // set; otherwise a larger value could be cut to the old range.
    widget()->setFixedSize(scaled(pageSize.width()), scaled(pageSize.height()));
    // With a view 400 wide scrolled to 100 the centre is 300; going from zoom 1 to 1.5 moves it to
    // 450, so the bar goes to 250.
    horizontalScrollBar()->setValue(qRound(centre.x() * change - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(qRound(centre.y() * change - viewport()->height() / 2.0));
}

// Watches the viewport, the page and each box. Events that do not zoom go on to QScrollArea, whose
// own filter follows the page's size.
bool CmrBlankForm::eventFilter(QObject *watched, QEvent *event)
{
    const std::optional<qreal> factor = zoomFactor(event);
    if (!factor)
        return QScrollArea::eventFilter(watched, event);
    setZoom(m_zoom * *factor);
    // Taken here: the boxes, the page and the view under the pointer do not zoom again.
    event->accept();
    return true;
}

// Returns the factor by which this event multiplies the zoom, or nothing if it is no zoom event.
// It accepts a pinch but leaves the zoom itself to eventFilter.
std::optional<qreal> CmrBlankForm::zoomFactor(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Without Ctrl the wheel keeps scrolling the page.
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            return std::nullopt;
        // One notch of the wheel is one step; a touchpad's smaller turns make part of one.
        return std::pow(zoomStep, wheel->angleDelta().y() / 120.0);
    }
    case QEvent::NativeGesture: {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return std::nullopt;
        // The value is the relative change of this event: 0.05 gives a factor of 1.05, and a
        // negative value shrinks.
        return 1 + gesture->value();
    }
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture));
        if (!pinch)
            return std::nullopt;
        // Gestures in one event are accepted one by one, so the pinch is marked by itself.
        gestures->accept(pinch);
        // This is the change since the pinch's previous event, not since its start; m_zoom already
        // holds the earlier changes.
        return pinch->scaleFactor();
    }
    default:
        return std::nullopt;
    }
}

void CmrBlankForm::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so that the viewport has its new geometry. Placing by the viewport
    // keeps the buttons clear of a scroll bar that takes up room beside it.
    QScrollArea::resizeEvent(event);
    const QRect view = viewport()->geometry();
    m_zoomButtons->move(view.right() - m_zoomButtons->width() - 8, view.top() + 8);
    m_zoomButtons->raise();
}

// Returned without a parent; the page's column adopts it when it is added.
QWidget *CmrBlankForm::header(int copyNumber)
{
    auto *header = new QFrame;
    header->setObjectName(u"cmrBlankHeader"_s);
    header->setStyleSheet(u"#cmrBlankHeader { background: #F8F8F8; border: 1px solid black; }"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(scaledLabel(QString::number(copyNumber), 28, true, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(scaledLabel(u"LETTRE DE VOITURE INTERNATIONALE"_s, 12, true, header));
    titles->addWidget(scaledLabel(u"INTERNATIONALE VRACHTBRIEF · INTERNATIONAL CONSIGNMENT NOTE"_s,
                                  7.5, false, header));
    titles->addWidget(scaledLabel(u"Convention relative au contrat de transport international de "
                                  "marchandises par route (CMR) · 1956"_s,
                                  6.5, false, header));
    row->addLayout(titles, 1);
    QLabel *mark = scaledLabel(u"CMR"_s, 14, true, header);
    mark->setStyleSheet(u"color: black; border: 1px solid black; padding: 2px 6px;"_s);
    row->addWidget(mark);
    return header;
}

// Makes a row or column of touching boxes, each with its share of the length, and registers them
// in m_boxes. Box signals are passed on as the form's own, so users of the form need not know the
// boxes.
QWidget *CmrBlankForm::band(const QList<std::pair<CmrFieldId, int>> &boxes,
                            Qt::Orientation orientation)
{
    auto *holder = new QWidget;
    // Both branches of the conditional need one type, hence the casts to the common base.
    QBoxLayout *layout = orientation == Qt::Vertical
        ? static_cast<QBoxLayout *>(new QVBoxLayout(holder))
        : static_cast<QBoxLayout *>(new QHBoxLayout(holder));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &[field, share] : boxes) {
        auto *box = new CmrBlankBox(field, caption(field, m_blankKind), holder);
        connect(box, &CmrBlankBox::tapped, this, &CmrBlankForm::fieldTapped);
        connect(box, &CmrBlankBox::dropped, this, &CmrBlankForm::fieldDropped);
        // A box sees wheel events before the page does, so it needs the zoom filter as well.
        box->installEventFilter(this);
        // One entry per field: a field placed twice would leave its first box out of setNote and
        // setZoom.
        m_boxes.insert(field, box);
        layout->addWidget(box, share);
    }
    return holder;
}

void CmrBlankForm::setNote(const CmrDocument &document,
                           const CmrFieldStateTracker::Sources &sources,
                           std::optional<CmrFieldId> activeField)
{
    for (CmrBlankBox *box : std::as_const(m_boxes)) {
        const CmrFieldId field = box->field();
        // A field without a recorded source is shown as empty. When activeField holds no value the
        // comparison is false for every field, so no box is marked active.
        box->setContent(CmrFieldAccessor::read(document, field),
                        sources.value(field, CmrFieldSource::empty), activeField == field);
    }
}

QStringList CmrBlankForm::caption(CmrFieldId field, CmrBlankKind blankKind)
{
    const Caption &entry = captions.at(CmrFields::box(field) - 1);
    if (blankKind == CmrBlankKind::iruClassic)
        return {entry.iru.toString()};
    // Two lines, which laidParts joins and cuts to its limit.
    return {entry.firmFirst.toString(), entry.firmSecond.toString()};
}

#include "cmr_blank_form.h"

#include "core/cmr/cmr_field_accessor.h"
#include "core/l10n/s.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using F = CmrFieldId;

struct Caption
{
    F field;
    QStringView iru;
    QStringView firmFirst;
    QStringView firmSecond;
};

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
constexpr int maxTextLines = 12;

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

QLabel *centredLabel(const QString &text, qreal pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: black;"_s);
    return label;
}

} // namespace

CmrBlankBox::CmrBlankBox(CmrFieldId field, QStringList caption, QWidget *parent)
    : QFrame(parent)
    , m_field(field)
    , m_caption(std::move(caption))
{
    setObjectName(u"cmrBox"_s + QString::number(CmrFields::box(field)));
    setAcceptDrops(takesInput());
    setCursor(takesInput() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(24);
}

void CmrBlankBox::setContent(const QString &text, CmrFieldSource source, bool active)
{
    m_text = text;
    m_source = source;
    m_active = active;
    update();
}

CmrBlankBox::Look CmrBlankBox::lookFor(CmrFieldId field, CmrFieldSource source, const QString &text,
                                       bool hovered, bool active)
{
    Look look = sourceLook(source);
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
        look.frame = QColor(0xEF6C00);
        look.frameWidth = 2.5;
    }
    return look;
}

CmrBlankBox::Look CmrBlankBox::look() const
{
    return lookFor(m_field, m_source, m_text, m_hovered, m_active);
}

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

void CmrBlankBox::paintEvent(QPaintEvent *)
{
    const Look drawn = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = drawn.frameWidth / 2;
    painter.fillRect(rect(), drawn.ground);
    painter.setPen(QPen(drawn.frame, drawn.frameWidth));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));

    const bool greyed = !takesInput();
    const QColor captionColour = greyed ? Qt::gray : Qt::black;
    QRect area = rect().adjusted(4, 3, -4, -3);
    QFont numberFont = font();
    numberFont.setPointSizeF(9);
    numberFont.setBold(true);
    painter.setFont(numberFont);
    painter.setPen(captionColour);
    const QString number = QString::number(CmrFields::box(m_field));
    const int numberWidth = painter.fontMetrics().horizontalAdvance(number) + 4;
    painter.drawText(area.topLeft() + QPoint(0, painter.fontMetrics().ascent()), number);

    QFont captionFont = font();
    captionFont.setPointSizeF(5.5);
    painter.setFont(captionFont);
    const int dotRoom = drawn.dot.isValid() ? 10 : 0;
    const QRect captionArea(area.left() + numberWidth, area.top(),
                            area.width() - numberWidth - dotRoom,
                            painter.fontMetrics().lineSpacing() * 3);
    const QString captionText = painter.fontMetrics().elidedText(
        m_caption.join(u'\n'), Qt::ElideRight, captionArea.width() * 3);
    painter.drawText(captionArea, Qt::TextWordWrap, captionText);
    if (drawn.dot.isValid()) {
        painter.setBrush(drawn.dot);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(area.right() - 6, area.top() + 1, 6, 6));
    }

    const int captionLines = std::min<int>(3, int(m_caption.size()));
    area.setTop(area.top() + painter.fontMetrics().lineSpacing() * captionLines + 2);
    QFont textFont = font();
    if (m_text.trimmed().isEmpty()) {
        textFont.setPointSizeF(7);
        textFont.setItalic(true);
        painter.setFont(textFont);
        painter.setPen(Qt::gray);
        painter.drawText(area, Qt::TextWordWrap,
                         greyed ? S::u(u"(з бази Brenmoor)"_s) : S::u(u"тап / drag сюди"_s));
        return;
    }
    textFont.setPointSizeF(textPointSize(m_text));
    textFont.setWeight(greyed ? QFont::DemiBold : QFont::Normal);
    painter.setFont(textFont);
    painter.setPen(greyed ? QColor(Qt::darkGray) : drawn.text);
    const QStringList lines = m_text.split(u'\n').mid(0, maxTextLines);
    painter.drawText(area, Qt::TextWordWrap, lines.join(u'\n'));
}

void CmrBlankBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (takesInput() && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT tapped(m_field);
}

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
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    column->addWidget(header(copyNumber));
    column->addSpacing(1);

    auto *bandA = new QWidget(page);
    auto *columns = new QHBoxLayout(bandA);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(3);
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
    QLabel *footer = centredLabel(
        u"Ce transport est soumis, nonobstant toute clause contraire, à la Convention relative au "
        "contrat de transport international de marchandises par route (CMR)."_s,
        5.5, false, page);
    footer->setStyleSheet(u"color: grey;"_s);
    column->addWidget(footer);
    setWidget(page);
    setAlignment(Qt::AlignHCenter);
}

QWidget *CmrBlankForm::header(int copyNumber)
{
    auto *header = new QFrame;
    header->setObjectName(u"cmrBlankHeader"_s);
    header->setStyleSheet(u"#cmrBlankHeader { background: #F8F8F8; border: 1px solid black; }"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(centredLabel(QString::number(copyNumber), 28, true, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(centredLabel(u"LETTRE DE VOITURE INTERNATIONALE"_s, 12, true, header));
    titles->addWidget(centredLabel(u"INTERNATIONALE VRACHTBRIEF · INTERNATIONAL CONSIGNMENT NOTE"_s,
                                   7.5, false, header));
    titles->addWidget(centredLabel(u"Convention relative au contrat de transport international de "
                                   "marchandises par route (CMR) · 1956"_s,
                                   6.5, false, header));
    row->addLayout(titles, 1);
    QLabel *mark = centredLabel(u"CMR"_s, 14, true, header);
    mark->setStyleSheet(u"color: black; border: 1px solid black; padding: 2px 6px;"_s);
    row->addWidget(mark);
    return header;
}

QWidget *CmrBlankForm::band(const QList<std::pair<CmrFieldId, int>> &boxes,
                            Qt::Orientation orientation)
{
    auto *holder = new QWidget;
    QBoxLayout *layout = orientation == Qt::Vertical
        ? static_cast<QBoxLayout *>(new QVBoxLayout(holder))
        : static_cast<QBoxLayout *>(new QHBoxLayout(holder));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &[field, share] : boxes) {
        auto *box = new CmrBlankBox(field, caption(field, m_blankKind), holder);
        connect(box, &CmrBlankBox::tapped, this, &CmrBlankForm::fieldTapped);
        connect(box, &CmrBlankBox::dropped, this, &CmrBlankForm::fieldDropped);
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
        box->setContent(CmrFieldAccessor::read(document, field),
                        sources.value(field, CmrFieldSource::empty), activeField == field);
    }
}

QStringList CmrBlankForm::caption(CmrFieldId field, CmrBlankKind blankKind)
{
    const Caption &entry = captions.at(CmrFields::box(field) - 1);
    if (blankKind == CmrBlankKind::iruClassic)
        return {entry.iru.toString()};
    return {entry.firmFirst.toString(), entry.firmSecond.toString()};
}

/*
 * Draws pictures of container doors and licence plates together with the text painted on them, so
 * a reader's result can be compared with a known answer. generate() calls draw() for each kind;
 * draw() makes the container number, paints the door, letters it through the helpers above and
 * fills in the CargoPhoto as it goes. One random generator is passed by reference through all of
 * this, so adding, removing or moving a draw changes the pictures that follow for the same seed.
 * hardPhotos() stands apart: it loads finished pictures from a folder and takes their kind and
 * number from the file name.
 */
#include "cargo_photo_set.h"

#include "core/recognition/container_number_rules.h"
#include "core/recognition/plate_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Four letters each, as paintedForm() splits the number after the fourth character. The codes are
// picked by index, so inserting or reordering entries changes what a seed draws.
const QStringList ownerCodes{u"MSCU"_s, u"TGHU"_s, u"CMAU"_s, u"MRKU"_s, u"HLXU"_s, u"TCNU"_s,
                             u"SEGU"_s, u"FCIU"_s, u"BMOU"_s, u"CAIU"_s, u"GESU"_s, u"TRLU"_s,
                             u"OOLU"_s, u"CSNU"_s, u"EITU"_s, u"BSIU"_s, u"TEMU"_s, u"ZCSU"_s};
// 22G1 is listed twice, so it comes up in two draws out of six.
const QStringList typeCodes{u"45G1"_s, u"22G1"_s, u"42G1"_s, u"45R1"_s, u"22G1"_s, u"L5G1"_s};

// The layouts in draw() are in fixed pixels for this height: the chassis strip starts at 470 and
// is 250 high, which ends exactly at 720.
constexpr QSize landscape(960, 720);
// High enough for the longest column draw() can make: eleven characters with a step of 84 from 30
// end at 954.
constexpr QSize portrait(720, 1000);

QFont boldFont(int pixelSize)
{
    // Static, so the font file is registered on the first call only. The outcome is not examined:
    // the font is asked for by family name below, and Qt substitutes another family if that one is
    // not available.
    static const bool loaded = QFontDatabase::addApplicationFont(
                                   u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s)
        >= 0;
    Q_UNUSED(loaded)
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

int between(QRandomGenerator &random, int low, int high)
{
    // bounded() leaves out its upper bound; the added one makes high a possible result, so
    // between(random, 0, 2) gives 0, 1 or 2. Callers that index a list therefore pass its size
    // less one.
    return int(random.bounded(low, high + 1));
}

QColor jitter(QRandomGenerator &random, QColor colour, int spread)
{
    // Each channel gets its own shift, so the hue moves as well as the brightness. The clamp keeps
    // the sum a legal channel value: 240 shifted by 25 is 255, not 265.
    const auto channel
        = [&](int value) { return std::clamp(value + between(random, -spread, spread), 0, 255); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

// The number as painted: in one run, in groups, or in groups with the check digit boxed.
QString paintedForm(const QString &number, int style)
{
    switch (style) {
    case 0:
        return number;
    default:
        // MSCU1234566 becomes MSCU 123456 6, which needs the full eleven characters. Styles 1 and
        // 2 give the same text; the box of style 2 is added by drawContainerNumber().
        return number.left(4) + u' ' + number.mid(4, 6) + u' ' + number.right(1);
    }
}

// Paints in whatever pen the painter has, so the caller sets the colour first. The font stays set
// on the painter afterwards.
void drawCentred(QPainter &painter, const QRect &area, const QString &text, int pixelSize)
{
    painter.setFont(boldFont(pixelSize));
    painter.drawText(area, Qt::AlignCenter, text);
}

// The number across a door at the given height, its check digit boxed in style 2.
void drawContainerNumber(QPainter &painter, QRandomGenerator &random, const QString &number,
                         int top, int width)
{
    const int pixelSize = between(random, 46, 62);
    const int style = between(random, 0, 2);
    const QString painted = paintedForm(number, style);
    const QRect area(0, top, width, pixelSize * 2);
    drawCentred(painter, area, painted, pixelSize);
    if (style == 2) {
        // The metrics must be of the same font size as the text just drawn, or the box would miss
        // the digit.
        const QFontMetrics metrics(boldFont(pixelSize));
        // Measuring with the same area and alignment as the drawing gives the place where the text
        // landed, so its right edge is the right edge of the check digit.
        const QRect whole = metrics.boundingRect(area, Qt::AlignCenter, painted);
        const QRect digit = metrics.boundingRect(painted.right(1));
        // The box starts 8 pixels left of the digit's width and ends 6 pixels past the text, which
        // leaves room for the 4 pixel pen around the digit.
        const QRect box(whole.right() - digit.width() - 8, whole.top() + 2, digit.width() + 14,
                        whole.height() - 4);
        // Saved and restored so that the thick pen does not reach what is drawn next, such as the
        // type code. The box takes the colour of the current pen, so it is light on a dark door.
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(painter.pen().color(), 4));
        painter.drawRect(box);
        painter.restore();
    }
}

QString weightText(QRandomGenerator &random, const QString &kilograms)
{
    // 30480 as 30.480 or 30480.
    if (random.bounded(2) == 0 || kilograms.size() < 4)
        return kilograms + u" KG"_s;
    // The dot goes before the last three digits. A shorter number would have nothing in front of
    // it, hence the length test, which stands after the draw so that one random number is used
    // whatever the length.
    return kilograms.left(kilograms.size() - 3) + u'.' + kilograms.right(3) + u" KG"_s;
}

// A yellow plate with its blue country strip; the plate as it reads.
QString drawPlate(QPainter &painter, QRandomGenerator &random, QPoint centre)
{
    static const QString letters = u"BDFGHJKLNPRSTVXZ"_s;
    const auto letter = [&] { return letters.at(between(random, 0, int(letters.size()) - 1)); };
    const auto digit = [&] { return QChar(u'0' + between(random, 0, 9)); };
    QString compact;
    switch (random.bounded(3)) {
    case 0: // 12-ABC-3
        compact = QString(digit()) + digit() + letter() + letter() + letter() + digit();
        break;
    case 1: // AB-123-C
        compact = QString(letter()) + letter() + digit() + digit() + digit() + letter();
        break;
    default: // AB1234CD
        compact = QString(letter()) + letter() + digit() + digit() + digit() + digit() + letter()
            + letter();
        break;
    }
    // Where no written form is found the compact one is painted. Either way the same string is
    // painted and returned, so the expected answer matches the picture.
    const QString written = PlateRules::formatTruckPlate(compact).value_or(compact);
    // Half of 520 by 110 is taken off each way, which puts the centre of the plate on the given
    // point.
    const QRect plate(centre.x() - 260, centre.y() - 55, 520, 110);
    painter.save();
    painter.setPen(QPen(Qt::black, 5));
    painter.setBrush(QColor(247, 200, 30));
    painter.drawRoundedRect(plate, 10, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 60, 160));
    // Set in by 3 pixels because the 5 pixel frame reaches about half its width into the plate;
    // the strip would cover it otherwise.
    painter.drawRect(plate.left() + 3, plate.top() + 3, 52, plate.height() - 6);
    painter.setPen(Qt::white);
    drawCentred(painter, QRect(plate.left() + 3, plate.bottom() - 45, 52, 36), u"NL"_s, 24);
    painter.setPen(QColor(15, 15, 15));
    // The strip ends 55 pixels from the left edge, so the text is centred in what remains to the
    // right of it.
    drawCentred(painter, plate.adjusted(56, 0, 0, 0), written, 72);
    painter.restore();
    return written;
}

// Plain digits without a dot or unit, whichever form weightText() painted, so a reader has to
// normalise 30.480 KG to 30480 to match.
struct Weights
{
    QString tare;
    QString maxGross;
    QString payload;
};

Weights drawWeightTable(QPainter &painter, QRandomGenerator &random, QRect area)
{
    // From 2000 to 4500 in steps of 100. The payload is the difference, so the three weights
    // agree: 30480 less 2300 is 28180.
    const int tare = between(random, 20, 45) * 100;
    const int maxGross = QList<int>{30480, 32500, 34000}.at(between(random, 0, 2));
    const Weights weights{QString::number(tare), QString::number(maxGross),
                          QString::number(maxGross - tare)};
    const std::array<std::pair<QString, QString>, 3> rows{
        std::pair{u"MAX GROSS"_s, weights.maxGross},
        std::pair{u"TARE"_s, weights.tare},
        std::pair{u"PAYLOAD"_s, weights.payload},
    };
    // At the largest size three rows take 3 × 76 = 228 pixels, which fits the 240 that draw()
    // gives the table.
    const int pixelSize = between(random, 30, 38);
    painter.setFont(boldFont(pixelSize));
    int y = area.top();
    for (const auto &[label, kilograms] : rows) {
        painter.drawText(QRect(area.left(), y, area.width(), pixelSize * 2),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         label + u"  "_s + weightText(random, kilograms));
        y += pixelSize * 2;
    }
    return weights;
}

// Either turn swaps the sides, so 960 by 720 becomes 720 by 960. Which way it went is not recorded
// in the photo.
QImage turnedQuarter(const QImage &image, QRandomGenerator &random)
{
    return image.transformed(QTransform().rotate(random.bounded(2) == 0 ? 90 : 270));
}

} // namespace

QImage CargoPhotoSet::door(QSize size, QColor paint, bool textured, QRandomGenerator &random)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paint);
    // Plain paint returns before any draw, so it uses no random numbers, while a textured door
    // uses thousands.
    if (!textured)
        return image;
    QPainter painter(&image);
    const int period = between(random, 36, 60);
    for (int x = 0; x < size.width(); ++x) {
        // One full wave per period, drawn a column at a time. With a period of 40 the factor is
        // 118 at column 10 and 82 at column 30; lighter() darkens for a factor below 100, which
        // gives the shaded side of each ridge.
        const double wave = std::sin(2 * M_PI * x / period);
        painter.setPen(paint.lighter(100 + int(18 * wave)));
        painter.drawLine(x, 0, x, size.height());
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        // About one spot in three is rust brown; the others are a darker shade of the door's own
        // paint.
        const QColor spot = random.bounded(3) == 0 ? QColor(120, 70, 40) : paint.darker(135);
        painter.setBrush(jitter(random, spot, 20));
        const int radius = between(random, 1, 4);
        painter.drawEllipse(
            QPoint(between(random, 0, size.width()), between(random, 0, size.height())), radius,
            radius);
    }
    painter.setPen(QPen(paint.lighter(150), 1));
    for (int i = 0; i < 14; ++i) {
        const QPoint from(between(random, 0, size.width()), between(random, 0, size.height()));
        // Up to 120 pixels sideways but only 30 up or down, so the scratches run mostly level.
        painter.drawLine(from, from + QPoint(between(random, -120, 120), between(random, -30, 30)));
    }
    return image;
}

QString CargoPhotoSet::containerNumber(QRandomGenerator &random, bool validCheckDigit)
{
    QString number = ownerCodes.at(between(random, 0, int(ownerCodes.size()) - 1));
    for (int i = 0; i < 6; ++i)
        number.append(QChar(u'0' + between(random, 0, 9)));
    // Worked out from the ten characters so far, so it has to come before the last digit is
    // appended.
    const int check = ContainerNumberRules::iso6346ExpectedCheckDigit(number).value_or(0);
    // Adding 1 to 9 and wrapping at ten can't return to the same digit: 6 plus 7 is 13, painted as
    // 3. The wrong digit takes one more draw than the right one.
    const int painted = validCheckDigit ? check : (check + between(random, 1, 9)) % 10;
    return number + QChar(u'0' + painted);
}

// These names are also the file name prefixes that hardPhotos() matches, so renaming one of the
// hard kinds means renaming its files.
QString CargoPhotoSet::kindName(CargoPhotoKind kind)
{
    switch (kind) {
    case CargoPhotoKind::horizontal:
        return u"horizontal"_s;
    case CargoPhotoKind::vertical:
        return u"vertical"_s;
    case CargoPhotoKind::turned:
        return u"turned"_s;
    case CargoPhotoKind::inverted:
        return u"inverted"_s;
    case CargoPhotoKind::plate:
        return u"plate"_s;
    case CargoPhotoKind::dataPlate:
        return u"data-plate"_s;
    case CargoPhotoKind::containerOnChassis:
        return u"container-on-chassis"_s;
    case CargoPhotoKind::skewedBlurred:
        return u"skewed-blurred"_s;
    case CargoPhotoKind::twoLineSkewed:
        return u"two-line-skewed"_s;
    case CargoPhotoKind::verticalSkewed:
        return u"vertical-skewed"_s;
    }
    // Reached only for a value that is none of the enumerators. Without a default case the
    // compiler can warn when a new kind has no name here.
    return {};
}

QList<CargoPhoto> CargoPhotoSet::hardPhotos(const QString &folder)
{
    constexpr std::array hardKinds{CargoPhotoKind::skewedBlurred, CargoPhotoKind::twoLineSkewed,
                                   CargoPhotoKind::verticalSkewed};
    QList<CargoPhoto> photos;
    const QDir dir(folder);
    // Sorted by name, so the order does not depend on the file system. A folder that doesn't exist
    // gives an empty list.
    for (const QString &name : dir.entryList({u"*.jpg"_s}, QDir::Files, QDir::Name)) {
        // kind-NUMBER.jpg
        const QString stem = QFileInfo(name).completeBaseName();
        // The last dash, because the kinds contain dashes themselves: two-line-skewed-MSCU1234566
        // splits into two-line-skewed and MSCU1234566.
        const qsizetype dash = stem.lastIndexOf(u'-');
        const auto kind = std::find_if(hardKinds.begin(), hardKinds.end(), [&](CargoPhotoKind k) {
            return kindName(k) == stem.left(dash);
        });
        // Pictures whose prefix is not a hard kind are passed over without an error.
        if (kind == hardKinds.end())
            continue;
        CargoPhoto photo;
        photo.name = stem;
        photo.kind = *kind;
        photo.file = dir.filePath(name);
        // A file that can't be decoded leaves a null image, and the photo is still listed.
        photo.image = QImage(photo.file);
        photo.container = stem.mid(dash + 1);
        // Judged from the number in the file name, as nothing else tells whether the painted digit
        // is right. The mode keeps the default of CargoPhoto.
        photo.checkDigitValid = ContainerNumberRules::iso6346CheckDigitValid(photo.container);
        photo.prioritize = CargoFieldKind::container;
        photos.append(photo);
    }
    return photos;
}

CargoPhoto CargoPhotoSet::draw(CargoPhotoKind kind, QRandomGenerator &random, bool validCheckDigit,
                               bool textured)
{
    CargoPhoto photo;
    photo.kind = kind;
    // Kept as passed even for a plate, which has no container number to check.
    photo.checkDigitValid = validCheckDigit;
    const bool hasContainer = kind != CargoPhotoKind::plate;
    if (hasContainer)
        photo.container = containerNumber(random, validCheckDigit);

    // All three colours are drawn whichever are used, so the kind does not change the number of
    // draws made here.
    const QColor lightPaint = jitter(random, QColor(205, 210, 200), 25);
    const QColor darkPaint = jitter(random, QColor(40, 70, 120), 30);
    const QColor ink = jitter(random, QColor(25, 25, 25), 15);
    const bool vertical = kind == CargoPhotoKind::vertical;
    const bool inverted = kind == CargoPhotoKind::inverted;
    // The background is painted before the painter below is tilted, so only the lettering slants.
    photo.image = door(vertical ? portrait : landscape, inverted ? darkPaint : lightPaint, textured,
                       random);
    QPainter painter(&photo.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(inverted ? QColor(240, 240, 235) : ink);
    // A hand-held photo is never quite level.
    painter.translate(photo.image.width() / 2.0, photo.image.height() / 2.0);
    // Tenths of a degree, from -2.0 to 2.0. The translations on either side make the turn go round
    // the centre of the picture instead of its corner.
    painter.rotate(between(random, -20, 20) / 10.0);
    painter.translate(-photo.image.width() / 2.0, -photo.image.height() / 2.0);
    const int width = photo.image.width();
    const QString typeCode = typeCodes.at(between(random, 0, int(typeCodes.size()) - 1));

    switch (kind) {
    case CargoPhotoKind::horizontal:
    case CargoPhotoKind::turned:
    case CargoPhotoKind::inverted:
        drawContainerNumber(painter, random, photo.container, between(random, 150, 300), width);
        drawCentred(painter, QRect(0, between(random, 420, 500), width, 80), typeCode,
                    between(random, 36, 46));
        break;
    case CargoPhotoKind::vertical: {
        const int pixelSize = between(random, 52, 64);
        const int step = pixelSize + between(random, 8, 20);
        const int left = between(random, 200, 420);
        // One character per step down, each centred in a cell twice as wide as the font size, so
        // narrow and wide characters share an axis.
        for (qsizetype i = 0; i < photo.container.size(); ++i)
            drawCentred(painter, QRect(left, 30 + int(i) * step, pixelSize * 2, step),
                        photo.container.mid(i, 1), pixelSize);
        break;
    }
    case CargoPhotoKind::plate:
        photo.plate = drawPlate(painter, random, QPoint(width / 2, between(random, 300, 420)));
        break;
    case CargoPhotoKind::dataPlate:
    case CargoPhotoKind::containerOnChassis: {
        drawContainerNumber(painter, random, photo.container, 40, width);
        drawCentred(painter, QRect(0, 150, width, 60), typeCode, 40);
        // The table ends at 230 + 240 = 470, where the chassis strip begins.
        const Weights weights = drawWeightTable(painter, random, QRect(120, 230, width - 240, 240));
        photo.tareKg = weights.tare;
        photo.maxGrossKg = weights.maxGross;
        photo.payloadKg = weights.payload;
        if (kind == CargoPhotoKind::containerOnChassis) {
            painter.fillRect(QRect(0, 470, width, 250), QColor(45, 45, 50));
            photo.plate = drawPlate(painter, random, QPoint(width / 2, 600));
        }
        break;
    }
    case CargoPhotoKind::skewedBlurred:
    case CargoPhotoKind::twoLineSkewed:
    case CargoPhotoKind::verticalSkewed:
        // Files of their own (hardPhotos()): drawn, they are a bare door.
        break;
    }
    // The painter has to let go of the image before the image is turned and replaced below.
    painter.end();
    if (kind == CargoPhotoKind::turned)
        photo.image = turnedQuarter(photo.image, random);

    // Sets how the photo is to be read. The default covers horizontal, vertical, turned and
    // inverted numbers, and the hard kinds if they are drawn.
    switch (kind) {
    case CargoPhotoKind::plate:
        photo.mode = CargoOcrMode::plate;
        photo.prioritize = CargoFieldKind::chassis;
        break;
    case CargoPhotoKind::dataPlate:
        photo.mode = CargoOcrMode::containerExterior;
        photo.prioritize = CargoFieldKind::container;
        break;
    case CargoPhotoKind::containerOnChassis:
        photo.mode = CargoOcrMode::containerAndChassis;
        photo.prioritize = CargoFieldKind::chassis;
        break;
    default:
        photo.mode = CargoOcrMode::containerInsideVertical;
        photo.prioritize = CargoFieldKind::container;
        break;
    }
    // For example horizontal-textured-MSCU1234563-bad. A plate stands in for the number where
    // there is no container, and then the suffix is left out.
    photo.name = u"%1-%2-%3%4"_s.arg(kindName(kind), textured ? u"textured"_s : u"plain"_s,
                                     hasContainer ? photo.container : photo.plate,
                                     validCheckDigit || !hasContainer ? QString() : u"-bad"_s);
    return photo;
}

QList<CargoPhoto> CargoPhotoSet::generate(int perKind, quint32 seed)
{
    // One generator runs through all kinds, so another perKind changes the photos of every kind
    // after the first.
    QRandomGenerator random(seed);
    QList<CargoPhoto> photos;
    for (const CargoPhotoKind kind :
         {CargoPhotoKind::horizontal, CargoPhotoKind::vertical, CargoPhotoKind::turned,
          CargoPhotoKind::inverted, CargoPhotoKind::plate, CargoPhotoKind::dataPlate,
          CargoPhotoKind::containerOnChassis}) {
        // In each run of four the photos are plain, textured, plain, and textured with a wrong
        // check digit. Wrong digits therefore appear on textured doors only, and not at all when
        // perKind is below four.
        for (int i = 0; i < perKind; ++i)
            photos.append(draw(kind, random, i % 4 != 3, i % 2 == 1));
    }
    return photos;
}

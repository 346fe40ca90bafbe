/*
 * Answers recognition requests from scripts held per variant instead of reading pictures. A test
 * queues outcomes, then recognize derives the variant from the file name, records the reading and
 * hands out the next outcome. Scripts and readings are public, so a test can inspect them
 * afterwards.
 */
#include "fake_text_recognizer.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

RecognizedText FakeTextRecognizer::text(const QStringList &lines)
{
    RecognizedText recognized{lines.join(u'\n'), {RecognizedTextBlock{}}};
    for (const QString &line : lines)
        recognized.blocks.first().lines.append(RecognizedTextLine{line, {}});
    return recognized;
}

void FakeTextRecognizer::answer(const QString &variant, const QStringList &lines)
{
    answers[variant].append(RecognitionOutcome<RecognizedText>{.value = text(lines)});
}

void FakeTextRecognizer::fail(const QString &variant, const QString &error)
{
    answers[variant].append(RecognitionOutcome<RecognizedText>::failure(error));
}

QStringList FakeTextRecognizer::variantsRead() const
{
    QStringList variants;
    for (const Reading &reading : readings)
        variants.append(reading.variant);
    return variants;
}

QString FakeTextRecognizer::variantOf(const QString &path)
{
    // A name such as "3-contrast-rot90.jpg" gives "contrast-rot90": the digits end at the first
    // hyphen, and later hyphens stay in the variant.
    static const QRegularExpression scratchName(u"^\\d+-(.+)\\.jpg$"_s);
    const QRegularExpressionMatch match = scratchName.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1) : u"photo"_s;
}

Guarded<RecognitionOutcome<RecognizedText>> FakeTextRecognizer::recognize(QString imagePath,
                                                                          TextLayout layout)
{
    const QFileInfo file(imagePath);
    const QFileInfo folder(file.absolutePath());
    // One of these bits is enough to make the folder not private: mode 0700 passes, 0750 does not.
    const auto othersMayEnter = QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString variant = variantOf(imagePath);
    readings.append(
        {variant, layout, imagePath, file.exists(), !(folder.permissions() & othersMayEnter)});
    // Taken by reference, so that takeFirst shortens the stored script itself.
    QList<RecognitionOutcome<RecognizedText>> &script = answers[variant];
    if (script.isEmpty())
        co_return RecognitionOutcome<RecognizedText>{};
    co_return script.size() > 1 ? script.takeFirst() : script.first();
}

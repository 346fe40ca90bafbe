#pragma once

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// What the on-device text recogniser returns for one picture: the whole text and its blocks
// of lines, each line with its corner points and made of elements (words or single characters)
// with their bounding boxes, all in image pixels.
struct RecognizedTextElement
{
    QString text;
    QRectF boundingBox;
    // How sure the recogniser is of the element, from 0 to 1, when it says.
    std::optional<double> confidence{};

    bool operator==(const RecognizedTextElement &) const = default;
};

struct RecognizedTextLine
{
    QString text;
    QList<RecognizedTextElement> elements;
    // Top left, top right, bottom right, bottom left.
    QList<QPointF> cornerPoints{};

    bool operator==(const RecognizedTextLine &) const = default;
};

struct RecognizedTextBlock
{
    QList<RecognizedTextLine> lines;

    bool operator==(const RecognizedTextBlock &) const = default;
};

struct RecognizedText
{
    QString text;
    QList<RecognizedTextBlock> blocks;

    bool operator==(const RecognizedText &) const = default;
};

Q_DECLARE_METATYPE(RecognizedText)

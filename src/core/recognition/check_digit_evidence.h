#pragma once

#include "recognized_text.h"

#include <QList>
#include <QStringView>

// Whether a container number's check digit was read off the photo, or only worked out.
//
// The container rules complete a ten-character reading with its expected check digit and repair
// a misread character into one that makes the check digit fit. Such a number passes the check
// digit test whatever was painted, so the test proves nothing about it: a reading whose check
// digit the recogniser never saw must not go out as a verified number.
class CheckDigitEvidence
{
public:
    // Whether the recognition holds the number's eleven characters in a row, each as written or
    // as its look-alike (O for 0, B for 8 ...), the category letter being any letter; and the
    // recogniser, where it says how sure it is, was sure of all eleven. (Noise read as
    // characters is read unsurely, and among many such readings some pass the check digit test
    // by chance.) In a row means on one recognised line (left to right, the number being most
    // of it); on a line of three or four letters (the owner code, painted above the serial) and
    // the line under it, read as one; or down a column of short lines (one to four characters
    // each, top down or bottom up). A line that is the number exactly, and nothing else, counts
    // when read less surely; so does one that becomes the number by the container rules' fixed
    // repair of 0/O and 1/I/L, which no check digit steers.
    [[nodiscard]] static bool checkDigitWasRead(QStringView number,
                                                const RecognizedText &recognized);
    // As above, across the recognitions of one photo's pictures (prepared, turned): each of the
    // eleven characters read surely at its place in a row that reads the number but for at
    // most maxMisreadsAcross characters (misread as another character, not as a look-alike).
    // So two pictures that each misread the number at another place confirm it together, while
    // a character no picture read surely, the check digit above all, still leaves it unread.
    [[nodiscard]] static bool checkDigitWasRead(QStringView number,
                                                const QList<RecognizedText> &recognitions);
    // Whether the first ten characters of a number (owner code, category letter and serial)
    // were read surely in a row, as above; a line that holds them exactly but unsurely does not
    // count, as without a check digit nothing tells such a line from noise.
    [[nodiscard]] static bool prefixWasRead(QStringView prefix, const RecognizedText &recognized);

    // The most characters of a row that may be read as others where the row still places the
    // characters it reads right.
    static constexpr qsizetype maxMisreadsAcross = 2;
    // The least sureness of a character that counts as read.
    static constexpr double minConfidence = 0.7;
    // The least sureness of a line that counts as read because it holds the number and nothing
    // else, character for character as written, in capitals. The engine's sureness of a word
    // drops well below minConfidence for a speck read beside it, or for a long run of capitals
    // and digits that forms no word; noise read as characters does not come out as exactly
    // four capitals and seven digits that pass the check digit test without any repair.
    static constexpr double minExactLineConfidence = 0.25;
};

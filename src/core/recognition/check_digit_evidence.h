#pragma once

#include <QStringList>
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
    // Whether one recognised line (left to right, the number being most of it), or a column of
    // short lines (one to four characters each, top down or bottom up), holds the number's
    // eleven characters in a row, each as written or as its look-alike (O for 0, B for 8 ...),
    // the category letter being any letter.
    [[nodiscard]] static bool checkDigitWasRead(QStringView number, const QStringList &lines);
};

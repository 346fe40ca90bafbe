#pragma once

#include <QList>
#include <QStringView>

// Role lists and linked organisations arrive as one text with ",", ";" or "|" between the
// entries, depending on which screen or sheet wrote them.
[[nodiscard]] inline QList<QStringView> splitListField(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u',' || text[i] == u';' || text[i] == u'|') {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Reading JSON while keeping the order its text gives: QJsonObject sorts its keys, but the
// columns of a sheet stay in the order a client wrote them. Each function checks that the
// text is valid JSON of the expected kind and then splits it at its top level, handing out
// views into the text it was given.
namespace JsonText {

struct Member
{
    QString key;
    QByteArrayView value; // the member's value as it stands in the text
};

// The members of a JSON object, in order; none when the text is not a JSON object.
[[nodiscard]] std::optional<QList<Member>> objectMembers(QByteArrayView text);
// The elements of a JSON array, in order; none when the text is not a JSON array.
[[nodiscard]] std::optional<QList<QByteArrayView>> arrayElements(QByteArrayView text);

} // namespace JsonText

/*
 * Turns a stored preference value into JSON objects and back, and remembers the last text with its
 * elements. read() parses only when the text differs from the remembered one; write() joins
 * remembered or fresh element encodings into one array text and takes over text, elements and
 * encodings together. The elements and encodings must stay equally long, because write() uses one
 * index for both.
 */
#include "stored_object_list.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

const QList<QJsonObject> &
StoredObjectList::read(const std::optional<PreferenceStore::Value> &stored)
{
    const QString *text = stored ? std::get_if<QString>(&*stored) : nullptr;
    if (!text) {
        *this = {};
        if (stored)
            m_problem = u"not a text"_s;
        return m_elements;
    }
    // The problem found when this text was parsed also stays, so a caller still learns of it on a
    // repeated read.
    if (*text == m_text)
        return m_elements;
    *this = {};
    m_text = *text;
    if (text->isEmpty())
        return m_elements;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        m_problem = u"not JSON: "_s + error.errorString();
        return m_elements;
    }
    if (!document.isArray()) {
        m_problem = u"not a list"_s;
        return m_elements;
    }
    const QJsonArray items = document.array();
    qsizetype others = 0;
    for (const QJsonValue &item : items) {
        if (item.isObject())
            m_elements.append(item.toObject());
        else
            ++others;
    }
    if (others > 0)
        m_problem = u"%1 of %2 elements are not objects"_s.arg(others).arg(items.size());
    // Blank encodings keep the lengths equal; the first write after a parse therefore encodes each
    // element anew.
    m_encoded = QList<QByteArray>(m_elements.size());
    return m_elements;
}

PreferenceStore::Value StoredObjectList::write(const QList<QJsonObject> &elements)
{
    QList<QByteArray> encoded;
    encoded.reserve(elements.size());
    // A change keeps the order of what it keeps, so the next kept element is found at or
    // after the previous one's place; anything not found there is new and gets encoded.
    qsizetype next = 0;
    for (const QJsonObject &element : elements) {
        qsizetype found = next;
        while (found < m_elements.size() && m_elements[found] != element)
            ++found;
        if (found < m_elements.size() && !m_encoded[found].isEmpty()) {
            encoded.append(m_encoded[found]);
        } else {
            encoded.append(QJsonDocument(element).toJson(QJsonDocument::Compact));
        }
        // A miss leaves the position alone. With A, B, C held and A, X, C written, X is encoded
        // and C is still found at index 2.
        if (found < m_elements.size())
            next = found + 1;
    }
    QByteArray json = encoded.join(',');
    json.prepend('[').append(']');
    m_text = QString::fromUtf8(json);
    m_elements = elements;
    m_encoded = std::move(encoded);
    m_problem.clear();
    return m_text;
}

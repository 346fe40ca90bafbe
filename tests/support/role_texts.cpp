/*
 * Turns the JSON table of role texts into the rows of a data-driven test.
 */
#include "role_texts.h"

#include "source_tree.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

void addRoleTextRows()
{
    // The columns must exist before the first newRow(), and each row streams its values in this
    // order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("rank");
    QFile file(sourceTreePath(u"tests/data/role_texts.json"_s));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QJsonArray texts = QJsonDocument::fromJson(file.readAll())[u"texts"_s].toArray();
    // JSON that does not parse also arrives here as an empty array.
    QVERIFY(!texts.isEmpty());
    for (const QJsonValue &value : texts) {
        const QJsonObject row = value.toObject();
        QTest::newRow(qPrintable(row[u"name"_s].toString()))
            << row[u"text"_s].toString() << row[u"role"_s].toString() << row[u"rank"_s].toInt();
    }
}

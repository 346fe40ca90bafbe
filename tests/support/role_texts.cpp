#include "role_texts.h"

#include "source_tree.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QList<RoleText> sharedRoleTexts()
{
    QFile file(sourceTreePath(u"tests/data/role_texts.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<RoleText> rows;
    const QJsonArray texts = QJsonDocument::fromJson(file.readAll())[u"texts"_s].toArray();
    for (const QJsonValue &value : texts) {
        const QJsonObject row = value.toObject();
        rows.append({row[u"name"_s].toString(), row[u"text"_s].toString(),
                     row[u"role"_s].toString(), row[u"rank"_s].toInt()});
    }
    return rows;
}

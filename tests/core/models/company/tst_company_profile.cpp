/*
 * Covers how a company profile and its chat settings travel to and from JSON, including older keys
 * and loosely typed values. The reading tests pass small JSON texts or objects to the readers and
 * compare single fields; the round-trip tests write an object first and compare the whole. The
 * profile keeps its report rules and chat settings as JSON texts, which reportRules() and
 * chatConfig() turn into objects. Report switches and chat switches follow different rules for
 * what counts as off, so their tables must not be merged.
 */
#include "core/l10n/s.h"
#include "core/models/company/company_profile.h"
#include "core/models/company/messenger_channel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse to an object gives an empty object, so a mistyped test text would look
// like a profile with no keys.
QJsonObject object(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// reportShift and reportGate are false here although a missing switch reads as true, so losing
// either key on the way through JSON makes the round trip fail. A new profile field needs a value
// here that differs from its default, or the round trip cannot notice its loss.
CompanyProfile filledProfile()
{
    CompanyProfile profile;
    profile.companyId = u"brenmoor"_s;
    profile.legalName = u"Brenmoor Transport B.V."_s;
    profile.address = u"Havenweg 1, Rotterdam"_s;
    profile.vatId = u"NL001234567B01"_s;
    profile.regNo = u"24012345"_s;
    profile.bankDetails = u"NL91ABNA0417164300"_s;
    profile.country = u"NL"_s;
    profile.phone = u"+31 10 123 4567"_s;
    profile.preferredMessenger = u"signal"_s;
    profile.plannerEmail = u"plan@brenmoor.nl"_s;
    profile.ownerEmail = u"owner@brenmoor.nl"_s;
    profile.plannerWhatsApp = u"+31612345678"_s;
    profile.ownerWhatsApp = u"+31687654321"_s;
    profile.reportShift = false;
    profile.reportTrip = true;
    profile.reportGate = false;
    profile.reportRulesJson = ReportRulesConfig::defaults().toJsonString();
    profile.reportDelivery = ReportDeliveryMode::externalOnly;
    profile.chatConfigJson = ChatConfig().copyWith({.groupEnabled = false}).toJsonString();
    return profile;
}

} // namespace

class TestCompanyProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileRoundTrip()
    {
        const CompanyProfile profile = filledProfile();
        const QJsonObject json = profile.toJson();
        // The switches are stored as the texts 0 and 1; toString() would give an empty text for a
        // JSON boolean.
        QCOMPARE(json.value(u"reportShift").toString(), u"0"_s);
        QCOMPARE(json.value(u"reportTrip").toString(), u"1"_s);
        QCOMPARE(json.value(u"reportDelivery").toString(), u"external_only"_s);
        QCOMPARE(CompanyProfile::fromJson(json), profile);
    }

    void reportSwitchReading_data()
    {
        // The column holds a raw QJsonValue so that rows can tell null, a missing key, a number
        // and a text apart.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("no") << QJsonValue(u"no"_s) << false;
        QTest::newRow("zero text") << QJsonValue(u"0"_s) << false;
        // Reading leans towards on: no, 0 and false switch the report off, whatever the capitals
        // and outer blanks of false, while an empty or unknown text such as off leaves it on.
        QTest::newRow("empty text") << QJsonValue(u""_s) << true;
        QTest::newRow("TRUE with blanks") << QJsonValue(u"TRUE  "_s) << true;
        QTest::newRow("False in capitals") << QJsonValue(u" False"_s) << false;
        QTest::newRow("json false") << QJsonValue(false) << false;
        QTest::newRow("number 0") << QJsonValue(0) << false;
        QTest::newRow("number 1") << QJsonValue(1) << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("other word") << QJsonValue(u"off"_s) << true;
    }

    void reportSwitchReading()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, on);
        QJsonObject json{{u"companyId"_s, u"acme"_s}};
        if (!stored.isUndefined())
            json.insert(u"reportGate"_s, stored);
        const CompanyProfile profile = CompanyProfile::fromJson(json);
        QCOMPARE(profile.reportGate, on);
        // reportShift is absent in each row and must stay on whatever reportGate holds.
        QVERIFY(profile.reportShift);
    }

    void companyIdKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("companyId");
        // A null current key counts as missing, so the older key is read. The id is trimmed but
        // keeps its capitals; it is not lower-cased on this path.
        QTest::newRow("legacy key when current is null")
            << uR"({"companyId":null,"brenmoor":"  AcMe Logistics "})"_s << u"AcMe Logistics"_s;
        QTest::newRow("current key first")
            << uR"({"companyId":" acme ","brenmoor":"other"})"_s << u"acme"_s;
        QTest::newRow("number id") << uR"({"companyId":1042})"_s << u"1042"_s;
        QTest::newRow("none") << uR"({"legalName":"X"})"_s << QString();
    }

    void companyIdKeys()
    {
        QFETCH(QString, stored);
        QFETCH(QString, companyId);
        QCOMPARE(CompanyProfile::fromJson(object(stored)).companyId, companyId);
    }

    void deliveryModeKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ReportDeliveryMode>("mode");
        QTest::newRow("older key external")
            << uR"({"report_delivery":"external"})"_s << ReportDeliveryMode::externalOnly;
        QTest::newRow("both missing") << u"{}"_s << ReportDeliveryMode::internal;
        QTest::newRow("current key first")
            << uR"({"reportDelivery":"mirror","report_delivery":"external"})"_s
            << ReportDeliveryMode::mirror;
        // Null lets the older key decide, whereas an unknown text, as in the next row, gives the
        // internal mode.
        QTest::newRow("current key null")
            << uR"({"reportDelivery":null,"report_delivery":"mirror"})"_s
            << ReportDeliveryMode::mirror;
        QTest::newRow("unknown mode")
            << uR"({"reportDelivery":"pigeon"})"_s << ReportDeliveryMode::internal;
    }

    void deliveryModeKeys()
    {
        QFETCH(QString, stored);
        QFETCH(ReportDeliveryMode, mode);
        QCOMPARE(CompanyProfile::fromJson(object(stored)).reportDelivery, mode);
    }

    void preferredMessenger()
    {
        CompanyProfile profile;
        profile.companyId = u"acme"_s;
        // An empty messenger is not written, and a missing or null key reads as whatsapp, so a
        // cleared choice comes back as whatsapp. A stored empty text, by contrast, reads as empty.
        profile.preferredMessenger.clear();
        QVERIFY(!profile.toJson().contains(u"preferredMessenger"));
        QCOMPARE(CompanyProfile::fromJson(profile.toJson()).preferredMessenger, u"whatsapp"_s);
        QCOMPARE(
            CompanyProfile::fromJson(object(uR"({"preferredMessenger":""})"_s)).preferredMessenger,
            QString());
        QCOMPARE(CompanyProfile::fromJson(object(uR"({"preferredMessenger":null})"_s))
                     .preferredMessenger,
                 u"whatsapp"_s);
    }

    void emptyProfileWritesOnlyTheAlwaysWrittenKeys()
    {
        CompanyProfile profile;
        profile.preferredMessenger.clear();
        QStringList expected{u"companyId"_s,  u"legalName"_s,  u"address"_s,
                             u"vatId"_s,      u"regNo"_s,      u"bankDetails"_s,
                             u"country"_s,    u"phone"_s,      u"reportShift"_s,
                             u"reportTrip"_s, u"reportGate"_s, u"reportDelivery"_s};
        // QJsonObject::keys() returns its names sorted, so the expected list has to be sorted
        // before the comparison.
        expected.sort();
        QCOMPARE(profile.toJson().keys(), expected);
        QCOMPARE(profile.toJson().value(u"reportDelivery").toString(), u"internal"_s);
    }

    void textsAreNotTrimmed()
    {
        const CompanyProfile profile = CompanyProfile::fromJson(
            object(uR"({"companyId":"acme","legalName":" Acme ","ownerEmail":7,"phone":null})"_s));
        // Blanks around a name are kept, unlike those around companyId; the number 7 becomes a
        // text and null an empty one.
        QCOMPARE(profile.legalName, u" Acme "_s);
        QCOMPARE(profile.ownerEmail, u"7"_s);
        QCOMPARE(profile.phone, QString());
    }

    void storedSettingsAreReadOnDemand()
    {
        CompanyProfile profile;
        // Read before the texts are set: a profile without stored settings gives the defaults, and
        // a result cached at this point would make the later comparisons fail.
        QCOMPARE(profile.reportRules(), ReportRulesConfig::defaults());
        QCOMPARE(profile.chatConfig(), ChatConfig());

        const ReportRulesConfig rules
            = ReportRulesConfig::defaults().copyWith({.updatedByLabel = u"Олена"_s});
        profile.reportRulesJson = rules.toJsonString();
        profile.chatConfigJson = uR"({"threadLabel":"Нічна зміна","driverCanPost":false})"_s;
        QCOMPARE(profile.reportRules(), rules);
        QCOMPARE(profile.chatConfig().threadLabel, u"Нічна зміна"_s);
        QVERIFY(!profile.chatConfig().driverCanPost);
    }

    void chatConfigFallsBackToDefault_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("blanks") << std::optional(u"   "_s);
        // The list holds a valid settings object with the group switched off, but an object inside
        // a list is not looked at, so the default stays.
        QTest::newRow("json list") << std::optional(u"[{\"groupEnabled\":false}]"_s);
        QTest::newRow("not json") << std::optional(u"groupEnabled=false"_s);
    }

    void chatConfigFallsBackToDefault()
    {
        QFETCH(std::optional<QString>, stored);
        const ChatConfig config = ChatConfig::fromJsonString(stored);
        QCOMPARE(config, ChatConfig());
        QCOMPARE(config.threadLabel, u"Робочий чат"_s);
    }

    void chatConfigEmptyObject()
    {
        // An empty object is valid input, unlike the texts above; its missing keys take their
        // defaults one by one.
        const ChatConfig config = ChatConfig::fromJsonString(u"{}"_s);
        QVERIFY(config.groupEnabled);
        QVERIFY(config.ownerCanPost);
        QVERIFY(config.driverCanPost);
        QVERIFY(config.plannerPhones.isEmpty());
        QCOMPARE(config.threadLabel, S::u(u"Робочий чат"_s));
        QVERIFY(config.whatsappGroupLink.isEmpty());
    }

    void chatConfigSwitchNeedsJsonFalse_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("json false") << u"false"_s << false;
        // Stricter than the report switches of the profile: the text false and the number 0, which
        // switch a report off, leave the group on here.
        QTest::newRow("text false") << u"\"false\""_s << true;
        QTest::newRow("number 0") << u"0"_s << true;
        QTest::newRow("null") << u"null"_s << true;
    }

    void chatConfigSwitchNeedsJsonFalse()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        // The value is spliced into the JSON as it is, so a row that means a text has to bring its
        // own quotes.
        QCOMPARE(ChatConfig::fromJsonString(u"{\"groupEnabled\":"_s + value + u"}"_s).groupEnabled,
                 enabled);
    }

    void chatConfigPlannerPhones()
    {
        const ChatConfig config
            = ChatConfig::fromJsonString(uR"({"plannerPhones":["+31 6 1234", "", 42, " "]})"_s);
        // The empty entry is dropped, the number becomes a text and the single blank stays, so
        // entries are not trimmed. The extra parentheses keep the commas in the braces from
        // splitting the macro argument.
        QCOMPARE(config.plannerPhones, (QStringList{u"+31 6 1234"_s, u"42"_s, u" "_s}));
        QVERIFY(ChatConfig::fromJsonString(uR"({"plannerPhones":"+31 6 1234"})"_s)
                    .plannerPhones.isEmpty());
    }

    void chatConfigLogisticsName()
    {
        // The name is trimmed on the way out and on the way in, and one that is blank after
        // trimming is left out of the JSON.
        const QJsonObject trimmed
            = ChatConfig().copyWith({.logisticsReportName = u"  Van Dam Logistics "_s}).toJson();
        QCOMPARE(trimmed.value(u"logisticsReportName").toString(), u"Van Dam Logistics"_s);
        const QJsonObject blank = ChatConfig().copyWith({.logisticsReportName = u"   "_s}).toJson();
        QVERIFY(!blank.contains(u"logisticsReportName"));
        QCOMPARE(ChatConfig::fromJsonString(uR"({"logisticsReportName":" Van Dam "})"_s)
                     .logisticsReportName,
                 u"Van Dam"_s);
    }

    void chatConfigRoundTrip()
    {
        ChatConfig config
            = ChatConfig().copyWith({.groupEnabled = false,
                                     .threadLabel = u"Нічна зміна"_s,
                                     .plannerPhones = QStringList{u"0612"_s, u"0687"_s},
                                     .whatsappGroupLink = u"https://chat.whatsapp.com/x"_s,
                                     .whatsappGroupName = u"Рейси"_s,
                                     .logisticsReportName = u"Van Dam"_s});
        config.ownerCanPost = false;
        QCOMPARE(ChatConfig::fromJsonString(config.toJsonString()), config);
        const QJsonObject defaults = ChatConfig().toJson();
        // Five keys are written even for untouched settings; a new key that is written
        // unconditionally changes this count.
        QCOMPARE(defaults.keys().size(), 5);
        QCOMPARE(defaults.value(u"plannerPhones").toArray().size(), 0);
    }

    void messengerFromId_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<MessengerChannel>>("channel");
        QTest::newRow("WhatsApp with blanks")
            << std::optional(u" WhatsApp "_s) << std::optional(MessengerChannel::whatsapp);
        QTest::newRow("EMAIL") << std::optional(u"EMAIL"_s)
                               << std::optional(MessengerChannel::email);
        // An unknown or blank id gives no channel rather than a default one, so the caller has to
        // handle the empty result.
        QTest::newRow("sms") << std::optional(u"sms"_s) << std::optional<MessengerChannel>();
        QTest::newRow("empty") << std::optional(QString()) << std::optional<MessengerChannel>();
        QTest::newRow("blanks") << std::optional(u"  "_s) << std::optional<MessengerChannel>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<MessengerChannel>();
    }

    void messengerFromId()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<MessengerChannel>, channel);
        QCOMPARE(MessengerChannelMeta::fromId(id), channel);
    }
};

QTEST_GUILESS_MAIN(TestCompanyProfile)
#include "tst_company_profile.moc"

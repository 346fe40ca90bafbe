#include "core/driver/driver_sound_cue.h"
#include "screens/platform/desktop_sound_output.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray cueOf(DriverSound sound)
{
    return DriverSoundCue::wav(DriverSoundCue::tonesFor(sound));
}

QByteArray bytesAt(const QUrl &file)
{
    QFile cue(file.toLocalFile());
    return cue.open(QIODevice::ReadOnly) ? cue.readAll() : QByteArray();
}

} // namespace

// The desktop output hands each cue to its player as a file holding exactly that cue. No sound
// device is needed: without one the player stays silent, and what it was handed is still seen.
class TestDesktopSoundOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsTheCueToThePlayer()
    {
        DesktopSoundOutput output;
        QVERIFY(output.cueFile().isEmpty());
        const QByteArray gateIn = cueOf(DriverSound::gateIn);
        output.play(gateIn);
        QVERIFY(output.cueFile().isLocalFile());
        QCOMPARE(bytesAt(output.cueFile()), gateIn);
    }

    // The player keeps what it loaded by file name, so a cue never takes another's file.
    void eachCueKeepsAFileOfItsOwn()
    {
        DesktopSoundOutput output;
        const QByteArray gateIn = cueOf(DriverSound::gateIn);
        const QByteArray gateOut = cueOf(DriverSound::gateOut);
        output.play(gateIn);
        const QUrl gateInFile = output.cueFile();
        output.play(gateOut);
        const QUrl gateOutFile = output.cueFile();
        QVERIFY(gateOutFile != gateInFile);
        QCOMPARE(bytesAt(gateOutFile), gateOut);
        output.play(gateIn);
        QCOMPARE(output.cueFile(), gateInFile);
        QCOMPARE(bytesAt(gateInFile), gateIn);
    }

    // Without a folder for its files the output says so and plays nothing.
    void saysSoWhenItHasNoFolderForTheCues()
    {
        // The temporary folder named is a file, so no folder can be made in it.
        QTemporaryFile notAFolder;
        QVERIFY(notAFolder.open());
        const std::optional<QByteArray> tempBefore
            = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        DesktopSoundOutput output;
        if (tempBefore)
            qputenv("TMPDIR", *tempBefore);
        else
            qunsetenv("TMPDIR");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^\\[Sound\\] no folder for the sounds: "_s));
        output.play(cueOf(DriverSound::shiftStart));
        QVERIFY(output.cueFile().isEmpty());
    }
};

QTEST_MAIN(TestDesktopSoundOutput)
#include "tst_desktop_sound_output.moc"

#include "core/driver/driver_sound_cue.h"
#include "screens/platform/desktop_sound_output.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <optional>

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

// An environment variable set (or unset, for no value) while this lives, as it was afterwards.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_before(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~EnvironmentSetting() { set(m_before); }
    Q_DISABLE_COPY_MOVE(EnvironmentSetting)

private:
    void set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_before;
};

} // namespace

// The desktop output hands each cue to its player as a file holding exactly that cue. No sound
// device is needed: without one nothing sounds, and what it was handed is still seen.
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
        std::optional<EnvironmentSetting> temporaryFolder(std::in_place, "TMPDIR",
                                                          QFile::encodeName(notAFolder.fileName()));
        DesktopSoundOutput output;
        temporaryFolder.reset();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^\\[Sound\\] no folder for the sounds: "_s));
        output.play(cueOf(DriverSound::shiftStart));
        QVERIFY(output.cueFile().isEmpty());
    }

    // With no sound server to play to, a cue is kept and no player is made: a player would only
    // warn, once its cue had loaded, that it has no device.
    void staysQuietWithoutASoundServer()
    {
        if (QFileInfo::exists(u"/run/pulse/native"_s))
            QSKIP("This machine runs a system-wide sound server.");
        QTemporaryDir emptyRuntimeFolder;
        QVERIFY(emptyRuntimeFolder.isValid());
        const EnvironmentSetting runtimeFolder("XDG_RUNTIME_DIR",
                                               QFile::encodeName(emptyRuntimeFolder.path()));
        const EnvironmentSetting server("PULSE_SERVER", std::nullopt);
        DesktopSoundOutput output;
        QVERIFY(!output.audible());
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        const QByteArray gateIn = cueOf(DriverSound::gateIn);
        output.play(gateIn);
        QCOMPARE(bytesAt(output.cueFile()), gateIn);
    }
};

QTEST_MAIN(TestDesktopSoundOutput)
#include "tst_desktop_sound_output.moc"

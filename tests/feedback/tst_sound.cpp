// The sound layer played for real through libasound, with ALSA's own
// configuration pointing "default" at its file plugin (or at a card that
// does not exist), so what would reach the speaker is captured and compared.

// lib
#include "alsacapture.h"
#include "sound.h"

// Qt
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

// POSIX
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writing the byte order out keeps the expected bytes the same on any host: 0x1234 becomes 34 12.
QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The size field counts the body alone. An odd body gets a pad byte that the size leaves out, so
// chunk("LIST", "abcde") is 14 bytes long and states 5.
QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray bytes = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes += '\0';
    return bytes;
}

// Builds a 24-byte chunk: 8 bytes of id and size, then 16 of fields. Block alignment and byte rate
// are derived from the arguments, so 44100 Hz stereo at 16 bits gives 4 and 176400.
QByteArray formatChunk(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

// The RIFF size covers "WAVE" and the chunks but not the first 8 bytes, hence the 4 added here.
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

QVector<qint16> samplesOf(const QByteArray &raw)
{
    // The division drops an odd trailing byte. Empty input gives an empty vector, so callers
    // compare the size before they use first() or last().
    QVector<qint16> samples(raw.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    return samples;
}

// Sign changes, ignoring exact zeros; a pure tone has two per period.
int signChanges(const QVector<qint16> &samples)
{
    int changes = 0;
    // Holds the sign of the last sample that was not zero, so 5, 0, -3 counts as one change and 5,
    // 0, 4 as none.
    int last = 0;
    for (const qint16 s : samples) {
        const int sign = (s > 0) - (s < 0);
        if (sign != 0 && last != 0 && sign != last)
            ++changes;
        if (sign != 0)
            last = sign;
    }
    return changes;
}

// Sends fd 2 to a file for as long as it lives.
class StderrCapture
{
public:
    // Works on the descriptor itself, so it also catches what a C library prints, which replacing
    // a stream object in C++ would miss.
    explicit StderrCapture(const QString &path)
        : m_path(path)
    {
        // Text still buffered from before the capture must go to the old target, or it would turn
        // up in the file.
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    // Ends the capture before reading, so later output goes to the real stderr again. If the file
    // can't be read, the result is a non-empty marker, which makes a check for silence fail
    // instead of pass.
    QByteArray text()
    {
        restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<capture lost>");
    }

private:
    // Runs from both text() and the destructor; the -1 left in m_saved turns the second call into
    // a no-op.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while fd 2 still points at the file, so that buffered output is counted as
        // captured.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_path;
    int m_saved = -1;
};

// 6017 samples at 22050 per second last 272.9 ms. The integer division rounds down, so the limit
// stays below the real length.
constexpr qint64 ChimeMs = 6017 * 1000 / 22050; // 272
// Shorter than the chime, so a call that waits for the chime's full length without a device breaks
// this limit.
constexpr qint64 QuickMs = 200;

} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void resourceIsTheGeneratedChime();
    void resourceHeader_data();
    void resourceHeader();
    void resourceIsASoftChime();

    void playsResourceOnce_data();
    void playsResourceOnce();
    void missingResourcePlaysNothing_data();
    void missingResourcePlaysNothing();
    void playWaveCaptures_data();
    void playWaveCaptures();
    void playWaveRejects_data();
    void playWaveRejects();
    void beepPlaysItsLength();
    void missingDeviceIsSilentAndQuick_data();
    void missingDeviceIsSilentAndQuick();

private:
    QByteArray resourceBytes() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by all tests. missingDeviceIsSilentAndQuick() changes its default device, which is
    // why init() sets up the capture anew each time.
    testsupport::AlsaCapture m_alsa;
};

void TestSound::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so a broken setup is
    // reported once and not by each of them.
    QVERIFY2(QFile::exists("/usr/share/alsa/alsa.conf"), "ALSA's system configuration is missing");
    QVERIFY2(m_alsa.ready(), "cannot point ALSA at its file plugin");
}

// Qt Test calls this before every data row, so each row starts with a new directory and no samples
// from the row before.
void TestSound::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_alsa.clear();
    QVERIFY(m_alsa.capture());
}

// Gives an empty array when the resource can't be opened; the size checks in the tests then fail.
QByteArray TestSound::resourceBytes() const
{
    QFile file(":/WAV/MYWAVE");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the generator again and compares byte for byte, so a change to the generator or to the
// embedded file alone fails here.
void TestSound::resourceIsTheGeneratedChime()
{
    const QString generated = m_dir->filePath("chime.wav");
    QProcess tool;
    tool.start(VELMORA_MAKE_CHIME, {generated});
    QVERIFY2(tool.waitForFinished(30000), qPrintable(tool.errorString()));
    // The exit code means something only after a normal exit, so the status is tested first.
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());

    QFile file(generated);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray expected = file.readAll();
    const QByteArray resource = resourceBytes();
    // 44 header bytes plus 6017 samples of 2 bytes.
    QCOMPARE(expected.size(), 12078);
    QVERIFY2(resource == expected,
             qPrintable(QStringLiteral("resource of %1 bytes differs from make_chime's output").arg(resource.size())));
}

// The rows follow each other without a gap and cover the 44 header bytes. The sizes derive from
// the file's 12078 bytes: less 8 for RIFF, less 44 for the data.
void TestSound::resourceHeader_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("RIFF tag") << 0 << QByteArray("RIFF");
    QTest::newRow("RIFF size 12070") << 4 << le32(12070);
    QTest::newRow("WAVE form") << 8 << QByteArray("WAVE");
    QTest::newRow("fmt tag first") << 12 << QByteArray("fmt ");
    QTest::newRow("fmt size 16") << 16 << le32(16);
    QTest::newRow("PCM format tag 1") << 20 << le16(1);
    QTest::newRow("one channel") << 22 << le16(1);
    QTest::newRow("22050 samples per second") << 24 << le32(22050);
    QTest::newRow("44100 bytes per second") << 28 << le32(44100);
    QTest::newRow("block alignment 2") << 32 << le16(2);
    QTest::newRow("16 bits per sample") << 34 << le16(16);
    QTest::newRow("data tag second") << 36 << QByteArray("data");
    QTest::newRow("data size 12034 reaching the end") << 40 << le32(12034);
}

void TestSound::resourceHeader()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    const QByteArray wave = resourceBytes();
    QCOMPARE(wave.size(), 12078);
    QCOMPARE(wave.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestSound::resourceIsASoftChime()
{
    const QVector<qint16> samples = samplesOf(resourceBytes().mid(44));
    QCOMPARE(samples.size(), 6017);

    int peak = 0;
    int nonZero = 0;
    for (const qint16 s : samples) {
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(int(s)));
        nonZero += s != 0;
    }
    QVERIFY2(peak >= 8000, qPrintable(QStringLiteral("peak only %1").arg(peak)));
    QVERIFY2(nonZero > 5000, qPrintable(QStringLiteral("only %1 samples are not zero").arg(nonZero)));
    // Soft at both ends, so it does not click on and off.
    QVERIFY2(std::abs(samples.first()) < 200 && std::abs(samples.last()) < 200,
             qPrintable(QStringLiteral("ends at %1 and %2").arg(samples.first()).arg(samples.last())));
}

void TestSound::playsResourceOnce_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("lower case, as the save asks") << "mywave";
    QTest::newRow("stored capitals") << "MYWAVE";
    QTest::newRow("mixed case") << "MyWave";
}

// playWaveResource() has to block until the sound is over: the elapsed time is checked against the
// chime's length, and the capture is read straight after the call.
void TestSound::playsResourceOnce()
{
    QFETCH(QString, name);

    QElapsedTimer timer;
    timer.start();
    feedback::playWaveResource(name);
    const qint64 elapsed = timer.elapsed();

    const QByteArray played = m_alsa.played();
    // Exactly one pass of the data chunk; playing it twice would give 24068 bytes.
    QCOMPARE(played.size(), 12034);
    QVERIFY2(played == resourceBytes().mid(44, 12034), "captured samples differ from the data chunk");
    QVERIFY2(elapsed >= ChimeMs - 2, qPrintable(QStringLiteral("returned after %1 ms").arg(elapsed)));
}

void TestSound::missingResourcePlaysNothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("unknown name") << "nosuchwave";
    QTest::newRow("empty name, the folder itself") << "";
}

void TestSound::missingResourcePlaysNothing()
{
    QFETCH(QString, name);

    QElapsedTimer timer;
    timer.start();
    feedback::playWaveResource(name);
    QVERIFY2(timer.elapsed() < QuickMs, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
    // ALSA's file plugin creates its output file on opening, so a file here would mean the device
    // was opened even if no sample was written.
    QVERIFY2(!QFile::exists(m_alsa.playedPath()), "the output device was opened");
}

// In the last row the chunk claims 400 bytes but holds 13. Stereo frames take 4 bytes, so three
// whole frames, 12 bytes, are expected and the "x" is dropped.
void TestSound::playWaveCaptures_data()
{
    QTest::addColumn<QByteArray>("wave");
    QTest::addColumn<QByteArray>("expected");

    // The values have unequal bytes, so swapped bytes would show, and they include negative
    // samples down to the lowest, 0x8000.
    const QByteArray mono = le16(0x1234) + le16(0xFEDC) + le16(0x0001) + le16(0x8000);
    const QByteArray stereo = le16(1) + le16(2) + le16(3) + le16(4) + le16(5) + le16(6);

    QTest::newRow("odd-sized chunk and its pad byte skipped")
        << riff(formatChunk(1, 1, 8000, 16) + chunk("LIST", "abcde") + chunk("data", mono)) << mono;
    QTest::newRow("stereo frames unchanged") << riff(formatChunk(1, 2, 44100, 16) + chunk("data", stereo)) << stereo;
    // mid(8) strips the id and size, and chunk() writes them again for a body of 18 bytes instead
    // of 16.
    QTest::newRow("format chunk with extension bytes")
        << riff(chunk("fmt ", formatChunk(1, 1, 22050, 16).mid(8) + le16(0)) + chunk("data", mono)) << mono;
    // Only whole frames of what the file holds.
    QTest::newRow("data cut short by the end of the file")
        << riff(formatChunk(1, 2, 22050, 16) + "data" + le32(400) + stereo + "x") << stereo;
}

void TestSound::playWaveCaptures()
{
    QFETCH(QByteArray, wave);
    QFETCH(QByteArray, expected);

    QVERIFY(feedback::playWave(wave));
    QCOMPARE(m_alsa.played().toHex(' '), expected.toHex(' '));
}

// Each row after the empty one spoils a single thing in a wave that would otherwise play, so a
// rejection can be traced to that one.
void TestSound::playWaveRejects_data()
{
    QTest::addColumn<QByteArray>("wave");

    const QByteArray data = chunk("data", le16(100) + le16(200));
    QTest::newRow("empty") << QByteArray();
    // Only the first four bytes change; the size and all that follows stay valid.
    QTest::newRow("not RIFF") << QByteArray("RIFX" + riff(formatChunk(1, 1, 22050, 16) + data).mid(4));
    QTest::newRow("not WAVE form") << QByteArray(riff(formatChunk(1, 1, 22050, 16) + data).replace("WAVE", "AVI "));
    QTest::newRow("8-bit PCM") << riff(formatChunk(1, 1, 22050, 8) + data);
    QTest::newRow("float samples") << riff(formatChunk(3, 1, 22050, 16) + data);
    QTest::newRow("no channels") << riff(formatChunk(1, 0, 22050, 16) + data);
    QTest::newRow("rate 0") << riff(formatChunk(1, 1, 0, 16) + data);
    // Keeps 14 of the 16 field bytes, so bits per sample is absent while the chunk's own size is
    // still right.
    QTest::newRow("format chunk cut short") << riff(chunk("fmt ", formatChunk(1, 1, 22050, 16).mid(8, 14)) + data);
    QTest::newRow("no format chunk") << riff(data);
    QTest::newRow("no data chunk") << riff(formatChunk(1, 1, 22050, 16));
}

void TestSound::playWaveRejects()
{
    QFETCH(QByteArray, wave);

    QVERIFY(!feedback::playWave(wave));
    QVERIFY2(!QFile::exists(m_alsa.playedPath()), "the output device was opened");
}

void TestSound::beepPlaysItsLength()
{
    QElapsedTimer timer;
    timer.start();
    feedback::beep(3000, 100);
    const qint64 elapsed = timer.elapsed();

    const QVector<qint16> samples = samplesOf(m_alsa.played());
    // 22050 samples per second for 100 ms.
    QCOMPARE(samples.size(), 2205);
    QVERIFY2(elapsed >= 98 && elapsed < 1000, qPrintable(QStringLiteral("returned after %1 ms").arg(elapsed)));

    // 3000 Hz for a tenth of a second: 300 periods.
    const int changes = signChanges(samples);
    // 300 periods are 600 half waves with 599 changes between them. The lower limit leaves room
    // for a few lost where quiet samples round to zero.
    QVERIFY2(changes >= 596 && changes <= 600, qPrintable(QStringLiteral("%1 sign changes").arg(changes)));
    int peak = 0;
    for (const qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY2(peak >= 4000, qPrintable(QStringLiteral("peak only %1").arg(peak)));
    QVERIFY2(std::abs(samples.first()) < 500 && std::abs(samples.last()) < 500,
             qPrintable(QStringLiteral("ends at %1 and %2").arg(samples.first()).arg(samples.last())));
}

void TestSound::missingDeviceIsSilentAndQuick_data()
{
    QTest::addColumn<QByteArray>("definition");

    QTest::newRow("card 99") << QByteArray("{ type hw card 99 }");
    QTest::newRow("card by an unknown name") << QByteArray("{ type hw card \"nosuchcard\" }");
    QTest::newRow("plug on a missing card") << QByteArray("{ type plug slave.pcm \"hw:99\" }");
    QTest::newRow("undefined pcm") << QByteArray("{ @func refer name \"pcm.nosuchpcm\" }");
}

void TestSound::missingDeviceIsSilentAndQuick()
{
    QFETCH(QByteArray, definition);
    // Replaces the file device that init() set up, so the calls below meet a default that can't be
    // opened.
    QVERIFY(m_alsa.useDefault(definition));

    qint64 resourceMs = 0;
    qint64 beepMs = 0;
    // Starts as true, so the check below passes only if playWave() itself returned false.
    bool played = true;
    QByteArray printed;
    {
        StderrCapture capture(m_dir->filePath("stderr.txt"));
        QElapsedTimer timer;
        timer.start();
        feedback::playWaveResource("mywave");
        // restart() returns the time so far and begins again at zero, so each call is timed by
        // itself.
        resourceMs = timer.restart();
        feedback::beep(3000, 100);
        beepMs = timer.restart();
        played = feedback::playWave(resourceBytes());
        printed = capture.text();
    }

    // libasound prints its errors to stderr by default; the sound layer has to keep them from
    // showing up.
    QVERIFY2(printed.isEmpty(), printed.constData());
    QVERIFY(!played);
    QVERIFY2(resourceMs < QuickMs && beepMs < QuickMs,
             qPrintable(QStringLiteral("sound took %1 ms, beep %2 ms").arg(resourceMs).arg(beepMs)));
    QVERIFY2(!QFile::exists(m_alsa.playedPath()), "played into the file of an earlier configuration");
}

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"

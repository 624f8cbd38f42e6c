// The sound layer costs the program nothing until a sound plays: libasound
// is not loaded with it, and the first sound loads it and plays through it.
// (This test must not link libasound itself.)

// lib
#include "alsacapture.h"
#include "sound.h"

// Qt
#include <QElapsedTimer>
#include <QTest>

// POSIX
#include <dlfcn.h>

namespace {

bool alsaLoaded()
{
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

} // namespace

class TestSoundLoad : public QObject
{
    Q_OBJECT

private slots:
    void loadedByTheFirstSound();
};

void TestSoundLoad::loadedByTheFirstSound()
{
    QVERIFY2(!alsaLoaded(), "libasound was loaded before any sound played");

    // A device that takes any sound and plays nothing, so that the beep
    // lasts as long as it would on a speaker.
    testsupport::AlsaCapture alsa;
    QVERIFY(alsa.ready());
    QVERIFY(alsa.useDefault("{ type null }"));
    QVERIFY2(!alsaLoaded(), "pointing ALSA at a device loaded libasound");

    QElapsedTimer played;
    played.start();
    feedback::beep(440, 120);
    QVERIFY2(played.elapsed() >= 110, qPrintable(QStringLiteral("the beep lasted %1 ms").arg(played.elapsed())));
    QVERIFY2(alsaLoaded(), "the sound played without libasound");
}

QTEST_GUILESS_MAIN(TestSoundLoad)
#include "tst_soundload.moc"

// The sound layer costs the program nothing until a sound plays: libasound
// is not loaded with it, and the first sound loads it and plays through it.
// (This test must not link libasound itself.)

// lib
#include "sound.h"

// Qt
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

class tst_SoundLoad : public QObject
{
    Q_OBJECT

private slots:
    void loadedByTheFirstSound();
};

void tst_SoundLoad::loadedByTheFirstSound()
{
    QVERIFY2(!alsaLoaded(), "libasound was loaded before any sound played");

    // A device that takes any sound and plays nothing, so that the beep
    // lasts as long as it would on a speaker.
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QFile conf(dir.filePath(QStringLiteral("asound.conf")));
    QVERIFY2(conf.open(QIODevice::WriteOnly), qPrintable(conf.errorString()));
    conf.write("pcm.!default { type null }\n");
    conf.close();
    qputenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + QFile::encodeName(conf.fileName()));

    QElapsedTimer played;
    played.start();
    platform::Beep(440, 120);
    QVERIFY2(played.elapsed() >= 110, qPrintable(QStringLiteral("the beep lasted %1 ms").arg(played.elapsed())));
    QVERIFY2(alsaLoaded(), "the sound played without libasound");
}

QTEST_GUILESS_MAIN(tst_SoundLoad)
#include "tst_soundload.moc"

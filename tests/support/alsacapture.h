// ALSA's file plugin in place of a sound card: while an AlsaCapture lives,
// libasound's "default" device writes what is played, as raw samples, into
// a file in a folder of its own, so a test can tell what would have sounded.
// libasound keeps the configuration it read first, so each change makes it
// read again at the next open. The library is reached only if the process
// has loaded it already: a test of when it is loaded may use this too.
#pragma once

// lib
#include "environment.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// POSIX
#include <dlfcn.h>

namespace testsupport {

class AlsaCapture
{
public:
    AlsaCapture() { m_ready = m_dir.isValid() && capture(); }
    ~AlsaCapture()
    {
        m_environment.restore();
        rereadConfiguration();
    }
    AlsaCapture(const AlsaCapture &) = delete;
    AlsaCapture &operator=(const AlsaCapture &) = delete;

    // Whether "default" records into the file.
    [[nodiscard]] bool ready() const { return m_ready; }

    // Points "default" at the file plugin again, after useDefault().
    bool capture()
    {
        return useDefault("{ type file slave.pcm \"null\" file \"" + QFile::encodeName(playedPath())
                          + "\" format \"raw\" }");
    }

    // Points "default" at another definition, such as a card that is not there.
    bool useDefault(const QByteArray &definition)
    {
        const QString conf = m_dir.filePath(QStringLiteral("asound.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write("pcm.!default " + definition + "\n") < 0 || !file.flush())
            return false;
        m_environment.set("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + QFile::encodeName(conf));
        rereadConfiguration();
        return true;
    }

    // The file plugin's output; it exists once the device has been opened.
    [[nodiscard]] QString playedPath() const { return m_dir.filePath(QStringLiteral("played.raw")); }

    // What was played since the start or the last clear().
    [[nodiscard]] QByteArray played() const
    {
        QFile file(playedPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void clear() { QFile::remove(playedPath()); }

private:
    static void rereadConfiguration()
    {
        void *library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        using FreeGlobal = int (*)();
        if (auto freeGlobal = reinterpret_cast<FreeGlobal>(::dlsym(library, "snd_config_update_free_global")))
            freeGlobal();
        ::dlclose(library);
    }

    EnvironmentScope m_environment;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

} // namespace testsupport

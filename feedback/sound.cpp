#include "sound.h"

// Qt
#include <QResource>
#include <QtEndian>

// Std
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

// ALSA, for its types: the library itself is loaded when the first sound plays
#include <alsa/asoundlib.h>

// POSIX
#include <dlfcn.h>

namespace feedback {

namespace {

static_assert(std::endian::native == std::endian::little, "samples are handed to ALSA in host order as S16_LE");

constexpr unsigned BeepRate = 22050;
constexpr unsigned LatencyUs = 100000;

// A machine without a sound card is normal here; libasound would otherwise
// print its complaints on stderr.
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...)
{
}

// The few functions of libasound that playing needs. The library is opened
// when the first sound plays, not at start-up, where nothing sounds; where
// it cannot be opened, sounds stay silent as without a device.
struct Alsa
{
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
};

template <class F> bool resolve(void *library, const char *name, F &function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const Alsa *alsa()
{
    static const std::optional<Alsa> loaded = []() -> std::optional<Alsa> {
        void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Alsa api;
        if (!resolve(library, "snd_lib_error_set_handler", api.setErrorHandler)
            || !resolve(library, "snd_pcm_open", api.open) || !resolve(library, "snd_pcm_set_params", api.setParams)
            || !resolve(library, "snd_pcm_writei", api.writei) || !resolve(library, "snd_pcm_recover", api.recover)
            || !resolve(library, "snd_pcm_drain", api.drain) || !resolve(library, "snd_pcm_close", api.close))
            return std::nullopt;
        api.setErrorHandler(ignoreAlsaError);
        return api;
    }();
    return loaded ? &*loaded : nullptr;
}

struct Pcm
{
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<std::int16_t> samples; // interleaved
};

bool parseWave(const QByteArray &wave, Pcm &pcm)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(wave.constData());
    const std::size_t size = static_cast<std::size_t>(wave.size());
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const std::size_t end = std::min<std::size_t>(size, std::size_t{qFromLittleEndian<quint32>(bytes + 4)} + 8);

    bool haveFormat = false;
    const unsigned char *data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t pos = 12; pos + 8 <= end;) {
        const unsigned char *chunk = bytes + pos;
        const std::size_t body = pos + 8;
        const std::size_t length = std::min<std::size_t>(qFromLittleEndian<quint32>(chunk + 4), end - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16)
                return false;
            const unsigned char *fmt = bytes + body;
            pcm.channels = qFromLittleEndian<quint16>(fmt + 2);
            pcm.rate = qFromLittleEndian<quint32>(fmt + 4);
            if (qFromLittleEndian<quint16>(fmt) != 1 || qFromLittleEndian<quint16>(fmt + 14) != 16 || pcm.channels == 0
                || pcm.rate == 0 || qFromLittleEndian<quint16>(fmt + 12) != pcm.channels * 2)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = bytes + body;
            dataSize = length;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1);
    }
    if (!haveFormat || !data)
        return false;

    const std::size_t frames = dataSize / (2 * pcm.channels);
    pcm.samples.resize(frames * pcm.channels);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = qFromLittleEndian<qint16>(data + 2 * i);
    return true;
}

bool play(const Pcm &sound)
{
    const std::size_t frames = sound.samples.size() / sound.channels;
    if (frames == 0)
        return true;

    const Alsa *api = alsa();
    if (!api)
        return false;
    snd_pcm_t *pcm = nullptr;
    if (api->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return false;
    if (api->setParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels, sound.rate, 1,
                       LatencyUs)
        < 0) {
        api->close(pcm);
        return false;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::int16_t *next = sound.samples.data();
    snd_pcm_uframes_t left = frames;
    bool played = true;
    while (left > 0) {
        snd_pcm_sframes_t written = api->writei(pcm, next, left);
        if (written < 0) {
            if (api->recover(pcm, static_cast<int>(written), 1) < 0) {
                played = false;
                break;
            }
            continue;
        }
        next += static_cast<std::size_t>(written) * sound.channels;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
    if (played)
        api->drain(pcm);
    api->close(pcm);

    // Outputs such as the file or null plugin drain at once; the callers
    // count on the call lasting as long as the sound does.
    if (played)
        std::this_thread::sleep_until(start + std::chrono::microseconds(frames * 1000000 / sound.rate));
    return played;
}

} // namespace

void playWaveResource(const QString &name)
{
    // Resource names are matched without regard to case, so they are
    // stored and looked up in capitals.
    const QResource resource(QStringLiteral(":/WAV/") + name.toUpper());
    if (!resource.isValid())
        return;
    // Stays in the resource's own memory unless rcc compressed it; a folder
    // of that name gives no bytes and so plays nothing.
    (void)playWave(resource.uncompressedData());
}

bool playWave(const QByteArray &wave)
{
    Pcm sound;
    return parseWave(wave, sound) && play(sound);
}

void beep(int frequencyHz, int durationMs)
{
    if (frequencyHz <= 0 || durationMs <= 0)
        return;
    Pcm tone;
    tone.channels = 1;
    // Keep the tone below the Nyquist frequency.
    tone.rate = static_cast<unsigned>(frequencyHz) * 2 < BeepRate ? BeepRate : 48000;
    const std::size_t frames = std::size_t{tone.rate} * static_cast<unsigned>(durationMs) / 1000;
    // A few milliseconds of fade at each end keep the speaker from clicking.
    const std::size_t ramp = std::min<std::size_t>(tone.rate / 200, frames / 2);
    tone.samples.resize(frames);
    const double step = 2 * std::numbers::pi * frequencyHz / tone.rate;
    for (std::size_t i = 0; i < frames; ++i) {
        double gain = 1.0;
        const std::size_t edge = std::min(i, frames - 1 - i);
        if (edge < ramp)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) / static_cast<double>(ramp));
        tone.samples[i]
            = static_cast<std::int16_t>(std::lround(12000.0 * gain * std::sin(step * static_cast<double>(i))));
    }
    (void)play(tone);
}

} // namespace feedback

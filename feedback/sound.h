#pragma once

// Qt
#include <QByteArray>
#include <QString>

namespace feedback {

// Plays the program's resource of type "WAV" by name (looked up without
// regard to case, at ":/WAV/<NAME>"), once, returning when it has ended.
// Silent, and raising nothing, where the resource is missing or no sound
// device can be opened.
void playWaveResource(const QString &name);

// Plays a complete RIFF WAVE image (16-bit PCM) from memory, synchronously.
// Returns false when it could not be played.
bool playWave(const QByteArray &wave);

// A sine tone of the given frequency and length through the same output;
// returns when it has ended (at once without a device).
void beep(int frequencyHz, int durationMs);

} // namespace feedback

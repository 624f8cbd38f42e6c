// Save files for tests, built byte by byte at literal offsets: a record's
// fields are addressed from its base (1136790 + 1024 * member) plus the
// field's offset inside the record as the file format gives it.
#pragma once

// lib
#include "files.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace testsupport {

inline constexpr qint64 FullSize = 1142038; // every field of fighter 6 inside
inline constexpr qint64 PartySize = 285805;
inline constexpr qint64 HeroBase = 1136790;

inline qint64 base(int member)
{
    return HeroBase + 1024 * member;
}

// Filler that is not all zeros, so a stray write shows.
inline QByteArray saveBytes(qint64 size = FullSize, quint32 seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char &c : bytes)
        c = static_cast<char>(rng.bounded(256));
    return bytes;
}

inline void putByte(QByteArray &bytes, qint64 offset, int value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
}

inline void putWord(QByteArray &bytes, qint64 offset, int value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline int byteAt(const QByteArray &bytes, qint64 offset)
{
    return static_cast<unsigned char>(bytes[offset]);
}

inline int wordAt(const QByteArray &bytes, qint64 offset)
{
    return byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8);
}

// The 42 edit-bound fields: edit name, offset inside the record, width in
// bits, as the file format gives them.
struct Field
{
    const char *edit;
    int offset;
    int bits;
};

inline constexpr Field Fields[42] = {
    {"ZOLOTO", 0, 16},  {"OHAR", 12, 8},   {"Edit1", 26, 16}, {"Edit3", 30, 16}, {"Edit2", 32, 16},  {"Edit35", 46, 16},
    {"Edit36", 48, 16}, {"ZOU", 50, 8},    {"ZOO", 51, 8},    {"ZOYA", 52, 8},   {"ZOH", 53, 8},     {"Edit4", 54, 8},
    {"Edit5", 55, 8},   {"Edit6", 56, 8},  {"Edit7", 57, 8},  {"Edit8", 58, 8},  {"Edit9", 59, 8},   {"Edit10", 60, 8},
    {"Edit11", 61, 8},  {"Edit12", 62, 8}, {"Edit13", 63, 8}, {"Edit14", 64, 8}, {"Edit15", 65, 8},  {"Edit16", 66, 8},
    {"Edit17", 67, 8},  {"Edit18", 68, 8}, {"Edit19", 69, 8}, {"Edit20", 70, 8}, {"Edit21", 71, 8},  {"Edit22", 72, 8},
    {"Edit23", 73, 8},  {"Edit24", 74, 8}, {"Edit25", 75, 8}, {"Edit26", 76, 8}, {"LOV", 106, 8},    {"HAR", 107, 8},
    {"SIL", 108, 8},    {"VIN", 109, 8},   {"ATAKA", 112, 8}, {"ONAV", 116, 8},  {"UROVEN", 123, 8}, {"BRONYA", 127, 8},
};
inline constexpr int HeroIdOffset = 119;

inline const Field &field(const char *edit)
{
    for (const Field &f : Fields)
        if (qstrcmp(f.edit, edit) == 0)
            return f;
    qFatal("no field %s", edit);
}

inline int valueAt(const QByteArray &bytes, int member, const Field &f)
{
    const qint64 at = base(member) + f.offset;
    return f.bits == 16 ? wordAt(bytes, at) : byteAt(bytes, at);
}

inline void putValue(QByteArray &bytes, int member, const Field &f, int value)
{
    const qint64 at = base(member) + f.offset;
    if (f.bits == 16)
        putWord(bytes, at, value);
    else
        putByte(bytes, at, value);
}

} // namespace testsupport

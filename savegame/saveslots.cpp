#include "saveslots.h"

// lib
#include "fileaccess.h"
#include "ioerror.h"
#include "savefile.h"

// Std
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

using namespace fileio;

namespace savegame {

namespace {

void checkSlot(SaveSlot slot)
{
    if (slot < 0 || slot >= SlotCount)
        throw std::out_of_range("slot out of range");
}

// Reads a file one byte at a time through a small buffer, with one byte of
// look-ahead for the carriage return rule. The names take at most 550
// bytes, but the carriage returns dropped among them do not count: the
// whole read is bounded all the same, so that no file holds it up.
class ByteReader
{
public:
    static constexpr std::uint64_t ReadLimit = 64 * 1024;

    explicit ByteReader(const std::string &path)
        : m_file(openRegularFile(path, O_RDONLY))
    {
    }

    // The byte `ahead` places on without taking it; -1 past the end.
    int peek(std::size_t ahead = 0)
    {
        while (m_end - m_pos <= ahead) {
            if (!fill())
                return -1;
        }
        return m_buffer[m_pos + ahead];
    }
    void take() { ++m_pos; }

private:
    // Appends more of the file behind what is still unread.
    bool fill()
    {
        if (m_pos > 0) {
            std::memmove(m_buffer, m_buffer + m_pos, m_end - m_pos);
            m_end -= m_pos;
            m_pos = 0;
        }
        const std::size_t room = std::min<std::uint64_t>(sizeof m_buffer - m_end, ReadLimit - m_offset);
        const std::size_t got = readAt(m_file.get(), m_offset, m_buffer + m_end, room);
        m_offset += got;
        m_end += got;
        return got > 0;
    }

    FileDescriptor m_file;
    std::uint64_t m_offset = 0;
    unsigned char m_buffer[4096];
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

// One name field: up to 50 bytes, ending before a line feed or a CR LF
// (neither consumed) or at the end of the file; a lone CR is dropped.
std::string readField(ByteReader &in)
{
    std::string field;
    while (field.size() < CatalogFieldSize) {
        const int c = in.peek();
        if (c < 0 || c == '\n')
            break;
        if (c == '\r') {
            // A CR LF stays in place, so the next field stops at it too.
            if (in.peek(1) == '\n')
                break;
            in.take();
            continue;
        }
        in.take();
        field.push_back(static_cast<char>(c));
    }
    return field;
}

// A field's name ends before its first NUL.
std::string nameInField(std::string field)
{
    if (const auto nul = field.find('\0'); nul != std::string::npos)
        field.resize(nul);
    return field;
}

} // namespace

std::string slotFileName(SaveSlot slot)
{
    checkSlot(slot);
    const char last = slot < 10 ? static_cast<char>('0' + slot) : 'a';
    return std::string(SlotFileStem) + last;
}

bool isGameFileName(std::string_view name)
{
    // Asked of every entry of every folder the game is searched in.
    if (name == CatalogFileName)
        return true;
    if (name.size() != SlotFileStem.size() + 1 || !name.starts_with(SlotFileStem))
        return false;
    const char last = name.back();
    return (last >= '0' && last <= '9') || last == 'a';
}

std::optional<std::timespec> probeSlot(SaveSlot slot) noexcept
{
    try {
        return openSaveFile(slotFileName(slot)).status().st_mtim;
    } catch (...) {
        return std::nullopt;
    }
}

std::string readCatalogName(SaveSlot slot)
{
    return readCatalogNameFrom(CatalogFileName, slot);
}

std::string readCatalogNameFrom(const std::string &catalogPath, SaveSlot slot)
{
    checkSlot(slot);
    ByteReader in(catalogPath);
    std::string field;
    for (SaveSlot k = 0; k <= slot; ++k)
        field = readField(in);
    return nameInField(std::move(field));
}

std::array<std::string, SlotCount> readCatalogNames(const std::string &catalogPath)
{
    ByteReader in(catalogPath);
    std::array<std::string, SlotCount> names;
    for (std::string &name : names)
        name = nameInField(readField(in));
    return names;
}

} // namespace savegame

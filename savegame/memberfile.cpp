#include "memberfile.h"

// lib
#include "ioerror.h"
#include "savefile.h"

// Std
#include <algorithm>

// POSIX
#include <sys/stat.h>

using namespace fileio;

namespace savegame {

namespace {

// Records start 150 bytes into a 512-byte sector and lie 1024 bytes apart,
// so each member's span sits inside one sector: its single write cannot be
// torn across sectors, and a kill leaves the member all old or all new.
constexpr std::uint64_t SectorSize = 512;
static_assert(HeroRecordOffset % SectorSize + MemberFieldSpan <= SectorSize);
static_assert(MemberRecordSize % SectorSize == 0);

// The span as far as the file holds it: its size tells how far that is.
std::size_t readSpan(const SaveFile &file, MemberIndex member, MemberSpan &span)
{
    return readAt(file.descriptor(), MemberRecordBase(member), span.data(), span.size());
}

} // namespace

std::uint16_t fieldIn(const MemberSpan &span, const LayoutRow &row)
{
    const unsigned char *at = span.data() + row.offset;
    return row.width == FieldWidth::Word ? static_cast<std::uint16_t>(at[0] | (at[1] << 8)) : at[0];
}

void storeIn(MemberSpan &span, const LayoutRow &row, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    span[row.offset] = static_cast<unsigned char>(bits & 0xFF);
    if (row.width == FieldWidth::Word)
        span[row.offset + 1] = static_cast<unsigned char>((bits >> 8) & 0xFF);
}

std::uint8_t readPartySize(const std::string &path)
{
    unsigned char size = 0;
    if (readAt(openSaveFile(path).descriptor(), PartySizeOffset, &size, 1) != 1)
        throw IoError(IoError::ReadBeyondEnd);
    return size;
}

std::uint16_t MemberFields::valueOf(std::string_view edit) const
{
    return values[rowOfEdit(edit)];
}

namespace {

MemberFields fieldsOf(const MemberSpan &span, MemberIndex member)
{
    MemberFields fields;
    for (std::size_t i = 0; i < SaveLayout.size(); ++i) {
        if (!SaveLayout[i].edit.empty())
            fields.values[i] = fieldIn(span, SaveLayout[i]);
    }
    if (member == 0)
        fields.heroId = static_cast<std::uint8_t>(fieldIn(span, HeroId));
    return fields;
}

} // namespace

MemberFields readMember(const std::string &path, MemberIndex member)
{
    MemberSpan span{};
    if (readSpan(openSaveFile(path), member, span) < span.size())
        throw IoError(IoError::ReadBeyondEnd);
    return fieldsOf(span, member);
}

WrittenMember writeChangedFields(const std::string &path, MemberIndex member, const FieldSource &valueOf,
                                 const ChangedFields &changed, SaveBackups &copies)
{
    SaveFile file = openSaveFile(path);
    MemberSpan before{};
    const std::size_t held = readSpan(file, member, before);

    MemberSpan after = before;
    for (std::string_view edit : WriteOrder) {
        const LayoutRow &row = fieldOfEdit(edit);
        if (row.offset + fieldSize(row.width) > held)
            throw IoError(IoError::ReadBeyondEnd);
        // Converted also when left alone: a bad text stops the save as
        // it always did.
        const std::int32_t value = valueOf(edit);
        if (changed(edit))
            storeIn(after, row, value);
    }

    WrittenMember written{SaveOutcome::Unchanged, fieldsOf(before, member), fieldsOf(after, member)};
    const auto first = std::mismatch(before.begin(), before.end(), after.begin()).first;
    if (first == before.end())
        return written;
    const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin()).first.base();
    const auto from = static_cast<std::size_t>(first - before.begin());
    const auto to = static_cast<std::size_t>(last - before.begin());

    copies.copyBeforeFirstWrite(path, file.descriptor());

    // Another program may have cut the file short since it was read; a
    // write past its end now would lengthen it with a hole.
    const std::uint64_t writeEnd = MemberRecordBase(member) + to;
    if (static_cast<std::uint64_t>(statusOf(file.descriptor()).st_size) < writeEnd)
        throw IoError(IoError::ReadBeyondEnd);
    try {
        writeAt(file.descriptor(), MemberRecordBase(member) + from, after.data() + from, to - from);
    } catch (const IoError &) {
        // A write cut short and then refused would leave the member half
        // new: put the old bytes back where the disk still lets us.
        try {
            writeAt(file.descriptor(), MemberRecordBase(member) + from, before.data() + from, to - from);
        } catch (const IoError &) {
        }
        throw;
    }
    // The confirmation must not come before the save is on the disk.
    syncData(file.descriptor());
    if (!file.isStillNamed(path))
        throw FileReplacedError(path);
    written.outcome = SaveOutcome::Written;
    return written;
}

SaveOutcome writeMember(const std::string &path, MemberIndex member, const FieldSource &valueOf, SaveBackups &copies)
{
    return writeChangedFields(
               path, member, valueOf, [](std::string_view) { return true; }, copies)
        .outcome;
}

} // namespace savegame

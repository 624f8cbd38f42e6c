/*
 * Opens the copy and the slot file, takes the party size byte and the member spans from each, and
 * lists the layout fields whose values differ. Both descriptors stay open to the end, since the
 * whole-byte comparison reads through them again. A short read raises nothing here: it leaves a
 * party of 0 or a span not held, and a member that either file does not hold is left out of the
 * changes.
 */
#include "copycompare.h"

// lib
#include "fileaccess.h"
#include "ioerror.h"
#include "memberfile.h"
#include "savefile.h"

// Std
#include <algorithm>
#include <array>

using namespace fileio;

namespace savegame {

namespace {

// What the editor reads of one file: its party size byte and the span of
// each member, as far as the file holds them.
struct PartyView
{
    explicit PartyView(int fd)
    {
        unsigned char size = 0;
        party = readAt(fd, PartySizeOffset, &size, 1) == 1 ? size : 0;
        for (MemberIndex member = 0; member < MemberCount; ++member) {
            auto &span = spans[static_cast<std::size_t>(member)];
            // Held only when the whole span was read: the unread rest of a partial one would pass
            // its zeros off as field values.
            held[static_cast<std::size_t>(member)]
                = readAt(fd, MemberRecordBase(member), span.data(), span.size()) == span.size();
        }
    }

    int party = 0;
    std::array<MemberSpan, MemberCount> spans{};
    std::array<bool, MemberCount> held{};
};

// Whether the two files hold the same bytes, read in blocks and compared
// no further than `bound`.
bool sameBytes(int a, int b, std::uint64_t size, std::uint64_t bound)
{
    if (size > bound)
        return false;
    std::array<unsigned char, 64 * 1024> left{};
    std::array<unsigned char, 64 * 1024> right{};
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left.size(), size - at));
        const std::size_t got = readAt(a, at, left.data(), want);
        // A file cut short since its length was taken yields fewer bytes than asked. That counts
        // as different, and the loop cannot spin on a read of 0.
        if (got != want || readAt(b, at, right.data(), want) != want)
            return false;
        if (!std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(got), right.begin()))
            return false;
        at += got;
    }
    return true;
}

} // namespace

CopyComparison compareWithSlot(const std::string &slotPath, const BackupCopy &copy)
{
    const FileDescriptor copyFile = openListedCopy(slotPath, copy);
    struct stat slotStatus = {};
    const FileDescriptor slotFile = openRegularFile(slotPath, O_RDONLY, &slotStatus);
    const struct stat copyStatus = statusOf(copyFile.get());

    const PartyView inCopy(copyFile.get());
    const PartyView now(slotFile.get());
    CopyComparison result;
    result.copySize = static_cast<std::uint64_t>(copyStatus.st_size);
    result.slotSize = static_cast<std::uint64_t>(slotStatus.st_size);
    result.partyInCopy = inCopy.party;
    result.partyNow = now.party;
    result.sameBytes = copyStatus.st_size == slotStatus.st_size
        && sameBytes(copyFile.get(), slotFile.get(), static_cast<std::uint64_t>(copyStatus.st_size), MaxSlotFileSize);

    // The larger party decides: sizes 2 and 4 compare members 0 to 3. With 0 on both sides the
    // hero is still compared, and a byte such as 200 is cut to MemberCount, which keeps the index
    // inside the arrays.
    const int members = std::clamp(std::max(inCopy.party, now.party), 1, MemberCount);
    for (MemberIndex member = 0; member < members; ++member) {
        const auto k = static_cast<std::size_t>(member);
        if (!inCopy.held[k] || !now.held[k])
            continue;
        for (const LayoutRow &row : SaveLayout) {
            if (row.edit.empty())
                continue;
            const std::uint16_t was = fieldIn(inCopy.spans[k], row);
            const std::uint16_t is = fieldIn(now.spans[k], row);
            if (was != is)
                result.changes.push_back({member, &row, was, is});
        }
    }
    return result;
}

} // namespace savegame

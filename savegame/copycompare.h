// What a copy of a slot file holds against the slot file as it is now, so
// that a player can tell the copies apart before putting one back: the
// party size and, member by member, each field whose value differs.
#pragma once

// lib
#include "backupcopies.h"
#include "savelayout.h"

// Std
#include <cstdint>
#include <string>
#include <vector>

namespace savegame {

struct FieldChange
{
    MemberIndex member;
    const LayoutRow *row;
    std::uint16_t inCopy;
    std::uint16_t now;
};

struct CopyComparison
{
    // The copy holds exactly the slot file's bytes.
    bool sameBytes = false;
    std::uint64_t copySize = 0;
    std::uint64_t slotSize = 0;
    int partyInCopy = 0;
    int partyNow = 0;
    // In the order of the members, each in the order of the layout, for
    // the members either party counts (the six at most) whose fields both
    // files hold.
    std::vector<FieldChange> changes;
};

// Reads the copy as listed (openListedCopy) and the slot file, each looked
// at before it is opened and read no further than its member records;
// their whole bytes are compared only where their lengths agree and are no
// larger than a restore takes. Raises IoError.
[[nodiscard]] CopyComparison compareWithSlot(const std::string &slotPath, const BackupCopy &copy);

} // namespace savegame

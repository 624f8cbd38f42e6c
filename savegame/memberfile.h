// A party member read from and written into its save file as one
// transaction: every rule of showing and saving lives here, so the editor
// only turns edits into numbers and back. A save reads the member's field
// span once, checks every field and value, copies the file before the
// run's first change to it, writes the changed bytes with one positioned
// write and flushes them before it returns.
#pragma once

// lib
#include "ioerror.h"
#include "savebackups.h"
#include "savelayout.h"

// Std
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace savegame {

// A member's fields as the file holds them, in the first 128 bytes of its
// record: bytes, and words low byte first. Every member field the program
// and its tools read or write goes through these two.
using MemberSpan = std::array<unsigned char, MemberFieldSpan>;
[[nodiscard]] std::uint16_t fieldIn(const MemberSpan &span, const LayoutRow &row);
// Stores the low 8 or 16 bits of `value`, unchecked.
void storeIn(MemberSpan &span, const LayoutRow &row, std::int32_t value);

// The party size byte of the save file. Raises IoError.
[[nodiscard]] std::uint8_t readPartySize(const std::string &path);

struct MemberFields
{
    // By SaveLayout row; HeroId's row stays 0.
    std::array<std::uint16_t, SaveLayout.size()> values{};
    // The hero's alone.
    std::optional<std::uint8_t> heroId;

    [[nodiscard]] std::uint16_t valueOf(std::string_view edit) const;
};

// Every field of the member, all read before anything is shown. Raises
// IoError: "Read beyond end of file" when the file ends inside the
// member's fields.
[[nodiscard]] MemberFields readMember(const std::string &path, MemberIndex member);

// The number to store for an edit's field; asked once per field in the
// order of saving, and may raise (ConversionError) to stop the save there.
using FieldSource = std::function<std::int32_t(std::string_view edit)>;

enum class SaveOutcome { Written, Unchanged };

// Raised where the slot's name no longer stands for the file written.
using fileio::FileReplacedError;

// Whether the player changed an edit's field: only those take their value;
// every other field keeps what the file holds at the moment of the save, so
// that a save does not undo what the game wrote meanwhile.
using ChangedFields = std::function<bool(std::string_view edit)>;

struct WrittenMember
{
    SaveOutcome outcome = SaveOutcome::Unchanged;
    MemberFields found;  // as the file held them just before the save
    MemberFields stored; // as it holds them now
};

// Writes the member's changed fields, each the low 8 or 16 bits of its
// value. In the order of saving, each field must lie inside the file and
// its value must be given, changed or not; the first failure is raised and
// nothing is written. A save that changes no byte writes nothing and copies
// nothing. Raises IoError, BackupError, FileReplacedError or what `valueOf`
// raises.
WrittenMember writeChangedFields(const std::string &path, MemberIndex member, const FieldSource &valueOf,
                                 const ChangedFields &changed, SaveBackups &copies);

// The same with every field changed.
SaveOutcome writeMember(const std::string &path, MemberIndex member, const FieldSource &valueOf, SaveBackups &copies);

} // namespace savegame

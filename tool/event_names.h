// The names the run's enumerations go by outside the program: in the
// events the page is handed, and in the tests' log of a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "tool/events.h"

// Overload resolution picks the table by the enumeration's type, so a caller passes the value
// alone. The strings are spelled out here, so renaming an enumerator leaves the outside name as it
// was, while changing a string changes what the page and the tests' log receive. Each view is of a
// string literal and stays valid for the whole run.
constexpr std::string_view NameOf(Format format) {
    return format == Format::Original ? "Original" : "Backup";
}

// With only two disks one test is enough, but a third enumerator would compile and go by "B" until
// it got a test of its own.
constexpr std::string_view NameOf(Disk disk) {
    return disk == Disk::A ? "A" : "B";
}

constexpr std::string_view NameOf(Shortfall why) {
    return why == Shortfall::SectorMissing ? "sectorMissing" : "sectorShort";
}

// There is no default label, so a compiler that warns of unhandled enumerators can point at a new
// one missing here.
constexpr std::string_view NameOf(WriteError why) {
    switch (why) {
    case WriteError::DiskFull:
        return "diskFull";
    case WriteError::NotPermitted:
        return "notPermitted";
    case WriteError::NotAFile:
        return "notAFile";
    case WriteError::InUse:
        return "inUse";
    case WriteError::ReadOnlyFileSystem:
        return "readOnlyFileSystem";
    case WriteError::NameTooLong:
        return "nameTooLong";
    case WriteError::SameAsInput:
        return "sameAsInput";
    case WriteError::InputOutput:
        return "inputOutput";
    case WriteError::NoFolder:
        return "noFolder";
    case WriteError::TooLarge:
        return "tooLarge";
    case WriteError::Unavailable:
        return "unavailable";
    case WriteError::NoDevice:
        return "noDevice";
    case WriteError::Disconnected:
        return "disconnected";
    // Leaves the switch for the return below it, which also gives a value outside the enumerators
    // a name and every path a result.
    case WriteError::Other:
        break;
    }
    return "other";
}

constexpr std::string_view NameOf(ChunkEnd end) {
    switch (end) {
    case ChunkEnd::Whole:
        return "whole";
    case ChunkEnd::Short:
        return "short";
    case ChunkEnd::Absent:
        return "absent";
    case ChunkEnd::FileFailed:
        break;
    }
    return "fileFailed";
}

constexpr std::string_view NameOf(TrackFault why) {
    switch (why) {
    case TrackFault::EntryZero:
        return "entryZero";
    case TrackFault::BeyondDiskSize:
        return "beyondDiskSize";
    case TrackFault::BeyondFileEnd:
        break;
    }
    return "beyondFileEnd";
}

constexpr std::string_view NameOf(PassOver why) {
    switch (why) {
    case PassOver::UnknownListing:
        return "unknownListing";
    case PassOver::NoBootSector:
        return "noBootSector";
    case PassOver::NoSignature:
        break;
    }
    return "noSignature";
}

// With "first" and "later" the copy just cut stands; with "wholeOverZeros" an earlier one does.
constexpr std::string_view NameOf(Standing why) {
    switch (why) {
    case Standing::First:
        return "first";
    case Standing::Later:
        return "later";
    case Standing::WholeOverZeros:
        break;
    }
    return "wholeOverZeros";
}

// The status byte of a sector record, by the codes the controller returned;
// any other value is "other", and told by its number beside.
constexpr std::string_view StatusName(std::uint8_t status) {
    // The whole byte is compared, not its high half: 0xB0 gives "dataCrcError", but 0xB1 gives
    // "other".
    switch (status) {
    case 0x00:
        return "normal";
    case 0x10:
        return "deletedData";
    case 0xA0:
        return "idCrcError";
    case 0xB0:
        return "dataCrcError";
    case 0xC0:
        return "noData";
    case 0xE0:
        return "noAddressMark";
    case 0xF0:
        return "noDataMark";
    // Needed because a byte read from an image can hold any of 256 values.
    default:
        break;
    }
    return "other";
}

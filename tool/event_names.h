// The names the run's enumerations go by outside the program: in the
// events the page is handed, and in the tests' log of a run.
#pragma once

#include <string_view>

#include "tool/events.h"

constexpr std::string_view NameOf(Format format) {
    return format == Format::Original ? "Original" : "Backup";
}

constexpr std::string_view NameOf(Disk disk) {
    return disk == Disk::A ? "A" : "B";
}

constexpr std::string_view NameOf(Shortfall why) {
    return why == Shortfall::SectorMissing ? "sectorMissing" : "sectorShort";
}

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
    case WriteError::Other:
        break;
    }
    return "other";
}

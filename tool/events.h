// What happens in a run, as data. The walk over the images and the steps
// say it here and format no text; each edge (the console, the page, an
// Explorer window) makes its own words from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class Format { Original, Backup };
enum class Disk { A, B };

struct DiskKind {
    Format format;
    Disk disk;
};

// Why part of a run of sectors did not arrive.
enum class Shortfall {
    SectorMissing,  // no sector of that identification on its track
    SectorShort,    // the sector holds less data than its size code stands for
};

// Why an output name could not be written.
enum class WriteError {
    DiskFull,
    NotPermitted,        // permission denied, or a read-only file
    NotAFile,            // a folder or something else that is not a file stands at the name
    InUse,               // another program holds the file open
    ReadOnlyFileSystem,  // the whole file system takes no writes
    NameTooLong,
    SameAsInput,   // the name is the D88 file being read
    InputOutput,   // the device failed to read or write
    NoFolder,      // the folder is gone
    TooLarge,      // larger than the file system or a limit allows
    Unavailable,   // a resource is not there for the moment
    NoDevice,      // the device is not there
    Disconnected,  // the connection to a network drive was lost
    Other,         // see `code`
};

struct WriteFailure {
    WriteError why = WriteError::Other;
    int code = 0;  // the platform's own error number
};

// The events come in the order things happen. For each image examined:
// ImageCutShort (if so), then Examined or UnsupportedFormat; for a known
// disk, its steps' events follow. A step that reads says RunFellShort when
// its run did not arrive whole, before anything else it says. A file cut
// says Cutting, then one LeftAsZeros per zeroed range of it in order, then
// CannotWrite or Kept; a file written from the assembly area whose name
// cannot be taken says only CannotWrite. A walk that got through every image it could index
// ends with ImagesNotExamined, if so; every run ends with Finished.
struct RunEvents {
    // The command line did not give exactly one path; `program` is the name
    // the program was run by.
    virtual void BadCommandLine(const char* program) = 0;
    virtual void CannotOpen() = 0;
    // The one argument asked for the usage and a summary (--help), or for
    // the version (--version); nothing else happens in such a run.
    virtual void Help(const char* program) = 0;
    virtual void Version() = 0;
    // Image `image` (0-based) was looked at: one of the known disks, or none.
    virtual void Examined(int image, std::optional<DiskKind> disk) = 0;
    // Image `image` has no usable format track; no later image is examined.
    virtual void UnsupportedFormat(int image) = 0;
    // The file ends before image `image`'s header says the image does, as a
    // download cut short does: what lies past the end reads as absent.
    virtual void ImageCutShort(int image) = 0;
    // The file holds at least one more whole image header after the last
    // image that could be indexed (the 64th): those images were passed over.
    virtual void ImagesNotExamined() = 0;
    // A step's run of sectors did not arrive whole, for this reason; the
    // console's one line for every shortfall.
    virtual void RunFellShort(Shortfall why) = 0;
    // A file is being cut, with these bytes.
    virtual void Cutting(const char* name, std::span<const std::uint8_t> bytes) = 0;
    // Bytes [from, to) of the file just cut are zeros: they could not be
    // read, for this reason. Adjacent zeros of one reason are one range.
    virtual void LeftAsZeros(const char* name, std::size_t from, std::size_t to, Shortfall why) = 0;
    // Nothing of the file could be read, so it was not cut; a file of that
    // name stays as it was.
    virtual void NotWritten(const char* name) = 0;
    virtual void CannotWrite(const char* name, WriteFailure failure) = 0;
    // The file cut last under `name` now stands at that name.
    virtual void Kept(const char* name) = 0;
    // The folder the files were renamed into could not be flushed: the
    // renames may not survive a power cut.
    virtual void FolderNotFlushed(const char* folder, WriteFailure failure) = 0;
    // The input failed while it was read; the run stops.
    virtual void InputFailed() = 0;
    // The run ends with this exit status.
    virtual void Finished(int status) = 0;

protected:
    ~RunEvents() = default;
};

// The JSON of every event. The page reads these objects (web/report.js);
// a later page may draw each sector from the evidence ones. Numbers are
// plain JSON numbers, names plain ASCII that needs no escaping.
//
//   {"type":"badCommandLine"} {"type":"cannotOpen"} {"type":"help"}
//   {"type":"version"} {"type":"imagesNotExamined"} {"type":"inputFailed"}
//   {"type":"examined","image":0,"format":"Original"|"Backup"|null,"disk":"A"|"B"|null}
//   {"type":"unsupportedFormat","image":2,
//    "why":"entryZero"|"beyondDiskSize"|"beyondFileEnd","notExamined":1}
//   {"type":"imageCutShort","image":0}
//   {"type":"trackListed","image":0,"count":6,"ids":[[1,0,1,3],...]}   C, H, R, N each
//   {"type":"passedOver","image":0,"why":"unknownListing"|"noBootSector"|"noSignature",
//    "format":"Original"|"Backup"|null}
//   {"type":"runFellShort","why":"sectorMissing"|"sectorShort"}
//   {"type":"cutting","name":"MUS00","size":1792}      the file's bytes beside it
//   {"type":"piece","name":"MUS00","from":0,"to":1024,"held":1024,
//    "track":9,"c":4,"h":1,"r":2,"n":3,"sectorFrom":0,
//    "end":"whole"|"short"|"absent"|"fileFailed",
//    "status":"normal"|"deletedData"|"idCrcError"|"dataCrcError"|"noData"|
//             "noAddressMark"|"noDataMark"|"other","statusByte":0,
//    "deleted":false,"dataSize":1024,"sizeDiffers":false,"copies":1,"copiesDiffer":false}
//      bytes [from, to) of the file; the first `held` are the sector's from
//      byte sectorFrom of its data on, the rest zeros. `status` is "normal"
//      where every whole disk of the format carries that status (statusByte
//      still gives it as stored); the marks of an absent sector are all 0.
//   {"type":"trackRead","image":0,"track":9,"sectors":[{"c":4,"h":1,"r":1,"n":3,"dataSize":1024,
//    "status":"normal","statusByte":0,"deleted":false,"copies":1,"copiesDiffer":false},...]}
//      every record of a track a file's pieces came from, in stored order;
//      status as for a piece. A record whose ID is stored twice gives the
//      first one's marks.
//   {"type":"leftAsZeros","name":"MUS02","from":1024,"to":1280,"why":"sectorMissing"|"sectorShort"}
//   {"type":"notWritten","name":"MUS01"}
//   {"type":"copyChosen","name":"MUS00","image":1,"standing":0,
//    "why":"first"|"later"|"wholeOverZeros"}      which image's copy stands, as each is cut
//   {"type":"cannotWrite","name":"MUS00","why":"diskFull"|...,"code":28}
//   {"type":"kept","name":"MUS00","image":0,"zeros":false}
//   {"type":"folderNotFlushed","folder":"/x","why":"other","code":5}
//   {"type":"finished","status":0}
#include "tool/web/event_json.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "tool/event_names.h"

namespace {

// Turns one event of a run into one flat JSON object, written straight into the caller's fixed
// buffer with no allocation. EventJson dispatches on the event's type to the matching Write
// overload, which builds a JsonWriter, chains one call per member in the order the object is to
// show, and finishes with End for the length. The writer's state is the buffer and the count of
// characters so far, which each call moves on, so call order is output order. Text that no longer
// fits is cut at the buffer's end without an error. A cut file's bytes stay out of the JSON and
// are fetched through EventBytes.
class JsonWriter {
public:
    // Opens the object with its type, which makes it the first member of every event. It is put by
    // hand because Key starts with a comma, which must not follow the opening brace.
    JsonWriter(std::span<char, kEventJsonRoom> out, std::string_view type) : out_(out) {
        Put("{\"type\":");
        Quoted(type);
    }

    JsonWriter& Text(std::string_view key, std::string_view value) {
        Key(key);
        Quoted(value);
        return *this;
    }
    JsonWriter& Null(std::string_view key) {
        Key(key);
        Put("null");
        return *this;
    }
    JsonWriter& Bool(std::string_view key, bool value) {
        Key(key);
        Put(value ? "true" : "false");
        return *this;
    }
    JsonWriter& Number(std::string_view key, long long value) {
        Key(key);
        Digits(value);
        return *this;
    }
    JsonWriter& Size(std::string_view key, std::size_t value) { return Number(key, static_cast<long long>(value)); }
    // Writes the IDs as an array of four-number arrays, such as [[1,0,1,3],[1,0,2,3]]. The second
    // bound keeps the loop inside the listed IDs when count is larger than kMaxListedIds; the list
    // then ends early.
    JsonWriter& Ids(std::string_view key, const ev::TrackListed& listed) {
        Key(key);
        Put("[");
        for (std::size_t i = 0; i < listed.count && i < kMaxListedIds; ++i) {
            Put(i == 0 ? "[" : ",[");
            for (std::size_t k = 0; k < 4; ++k) {
                if (k > 0) {
                    Put(",");
                }
                Digits(listed.ids[i][k]);
            }
            Put("]");
        }
        Put("]");
        return *this;
    }

    // Writes one object per record, in the order of track.sectors, and stops at kMaxTrackSectors,
    // the number of records kEventJsonRoom is sized for.
    JsonWriter& Sectors(std::string_view key, const ev::TrackRead& track) {
        Key(key);
        Put("[");
        for (std::size_t i = 0; i < track.count && i < kMaxTrackSectors; ++i) {
            const ev::TrackSector& s = track.sectors[i];
            const SectorMarks& m = s.marks;
            Put(i == 0 ? "{" : ",{");
            // The first member of each record is put by hand: Number would go through Key and
            // yield {,"c":4. From "h" on, the leading comma is wanted.
            Put("\"c\":");
            Digits(s.id[0]);
            Number("h", s.id[1]).Number("r", s.id[2]).Number("n", s.id[3]).Number("dataSize", m.data_size);
            // A status that is usual for the disk's format is named as status 0 would be, while
            // statusByte keeps the stored value. With a usual status of 16, the name is that of 0
            // and statusByte is 16.
            Text("status", m.status_usual ? StatusName(0) : StatusName(m.status)).Number("statusByte", m.status);
            Bool("deleted", m.deleted).Number("copies", m.copies).Bool("copiesDiffer", m.copies_differ);
            Put("}");
        }
        Put("]");
        return *this;
    }

    // Closes the object and must be the last call, made once. No terminating zero is written, so
    // the returned length is the only mark of where the text ends.
    std::size_t End() {
        Put("}");
        return length_;
    }

private:
    void Put(std::string_view text) {
        // Since length_ never exceeds the buffer's size, the subtraction cannot wrap. With 6140
        // characters written, a text of 10 has its first 4 copied and length_ becomes 6144; from
        // then on, nothing more is added.
        const std::size_t taken = text.size() < out_.size() - length_ ? text.size() : out_.size() - length_;
        std::memcpy(out_.data() + length_, text.data(), taken);
        length_ += taken;
    }
    void Digits(long long value) {
        // std::to_chars needs no locale and writes no terminator. If the digits do not fit, it
        // returns the end of the range it was given, so length_ becomes the full size and stays
        // within bounds.
        char* end = std::to_chars(out_.data() + length_, out_.data() + out_.size(), value).ptr;
        length_ = static_cast<std::size_t>(end - out_.data());
    }
    // Copies the text between quotes as it stands, without escaping, so a quote, backslash or
    // control character in it would break the JSON.
    void Quoted(std::string_view text) {
        Put("\"");
        Put(text);
        Put("\"");
    }
    // The leading comma is right for every member but the first of an object, which is why the
    // first ones are written without Key.
    void Key(std::string_view key) {
        Put(",");
        Quoted(key);
        Put(":");
    }

    std::span<char, kEventJsonRoom> out_;
    // Characters written so far, and the place where the next one goes; at most out_.size().
    std::size_t length_ = 0;
};

using Out = std::span<char, kEventJsonRoom>;

// An event without details gives its type alone, here the 25 characters {"type":"badCommandLine"}.
// The writer is a temporary that lives to the end of the full expression, so chaining on it is
// valid, and End returns a plain number.
std::size_t Write(Out out, const ev::BadCommandLine& /*e*/) {
    return JsonWriter(out, "badCommandLine").End();
}
std::size_t Write(Out out, const ev::CannotOpen& /*e*/) {
    return JsonWriter(out, "cannotOpen").End();
}
std::size_t Write(Out out, const ev::Help& /*e*/) {
    return JsonWriter(out, "help").End();
}
std::size_t Write(Out out, const ev::Version& /*e*/) {
    return JsonWriter(out, "version").End();
}
std::size_t Write(Out out, const ev::Examined& e) {
    JsonWriter json(out, "examined");
    json.Number("image", e.image);
    // Both members are written on either branch, so a reader finds the same keys whether or not
    // the disk was recognised.
    if (e.disk) {
        json.Text("format", NameOf(e.disk->format)).Text("disk", NameOf(e.disk->disk));
    } else {
        json.Null("format").Null("disk");
    }
    return json.End();
}
std::size_t Write(Out out, const ev::UnsupportedFormat& e) {
    return JsonWriter(out, "unsupportedFormat")
        .Number("image", e.image)
        .Text("why", NameOf(e.why))
        .Number("notExamined", e.not_examined)
        .End();
}
std::size_t Write(Out out, const ev::ImageCutShort& e) {
    return JsonWriter(out, "imageCutShort").Number("image", e.image).End();
}
std::size_t Write(Out out, const ev::ImagesNotExamined& /*e*/) {
    return JsonWriter(out, "imagesNotExamined").End();
}
std::size_t Write(Out out, const ev::TrackListed& e) {
    // The count goes out as the event gives it, even where Ids stops at kMaxListedIds, so it can
    // be larger than the array is long.
    return JsonWriter(out, "trackListed").Number("image", e.image).Size("count", e.count).Ids("ids", e).End();
}
std::size_t Write(Out out, const ev::PassedOver& e) {
    JsonWriter json(out, "passedOver");
    json.Number("image", e.image).Text("why", NameOf(e.why));
    // The format can be missing on its own here; null then keeps the key in place.
    if (e.format) {
        json.Text("format", NameOf(*e.format));
    } else {
        json.Null("format");
    }
    return json.End();
}
std::size_t Write(Out out, const ev::RunFellShort& e) {
    return JsonWriter(out, "runFellShort").Text("why", NameOf(e.why)).End();
}
std::size_t Write(Out out, const ev::PieceRead& e) {
    const SectorMarks& m = e.marks;
    return JsonWriter(out, "piece")
        .Text("name", e.name)
        .Size("from", e.from)
        .Size("to", e.to)
        .Size("held", e.held)
        .Number("track", e.at.t)
        .Number("c", e.at.c)
        .Number("h", e.at.h)
        .Number("r", e.at.r)
        .Number("n", e.at.n)
        .Size("sectorFrom", e.sector_from)
        .Text("end", NameOf(e.end))
        .Text("status", m.status_usual ? StatusName(0) : StatusName(m.status))
        .Number("statusByte", m.status)
        .Bool("deleted", m.deleted)
        .Number("dataSize", m.data_size)
        .Bool("sizeDiffers", m.size_differs)
        .Number("copies", m.copies)
        .Bool("copiesDiffer", m.copies_differ)
        .End();
}
std::size_t Write(Out out, const ev::TrackRead& e) {
    return JsonWriter(out, "trackRead").Number("image", e.image).Number("track", e.track).Sectors("sectors", e).End();
}
std::size_t Write(Out out, const ev::Cutting& e) {
    // Only the size goes into the object; EventBytes hands over the bytes themselves for the same
    // event.
    return JsonWriter(out, "cutting").Text("name", e.name).Size("size", e.bytes.size()).End();
}
std::size_t Write(Out out, const ev::LeftAsZeros& e) {
    return JsonWriter(out, "leftAsZeros")
        .Text("name", e.name)
        .Size("from", e.from)
        .Size("to", e.to)
        .Text("why", NameOf(e.why))
        .End();
}
std::size_t Write(Out out, const ev::NotWritten& e) {
    return JsonWriter(out, "notWritten").Text("name", e.name).End();
}
std::size_t Write(Out out, const ev::CopyChosen& e) {
    // Two image numbers are needed because the copy just cut need not be the one that stands:
    // image 1 with standing 0 means that the earlier copy stays.
    return JsonWriter(out, "copyChosen")
        .Text("name", e.name)
        .Number("image", e.image)
        .Number("standing", e.standing)
        .Text("why", NameOf(e.why))
        .End();
}
std::size_t Write(Out out, const ev::CannotWrite& e) {
    return JsonWriter(out, "cannotWrite")
        .Text("name", e.name)
        .Text("why", NameOf(e.failure.why))
        .Number("code", e.failure.code)
        .End();
}
std::size_t Write(Out out, const ev::Kept& e) {
    return JsonWriter(out, "kept").Text("name", e.name).Number("image", e.image).Bool("zeros", e.zeros).End();
}
std::size_t Write(Out out, const ev::FolderNotFlushed& e) {
    return JsonWriter(out, "folderNotFlushed")
        .Text("folder", e.folder)
        .Text("why", NameOf(e.failure.why))
        .Number("code", e.failure.code)
        .End();
}
std::size_t Write(Out out, const ev::InputFailed& /*e*/) {
    return JsonWriter(out, "inputFailed").End();
}
std::size_t Write(Out out, const ev::Finished& e) {
    return JsonWriter(out, "finished").Number("status", e.status).End();
}

}  // namespace

std::size_t EventJson(const Event& event, std::span<char, kEventJsonRoom> out) {
    // The generic lambda leaves the choice of Write to overload resolution on the event's own
    // type, so a new kind of event needs an overload above. The span is captured by value, but it
    // still refers to the caller's buffer.
    return Dispatch(event, [out](const auto& e) { return Write(out, e); });
}

std::span<const std::uint8_t> EventBytes(const Event& event) {
    const auto* cutting = std::get_if<ev::Cutting>(&event);
    // The result is a view, not a copy: use it only while the bytes behind the event are still
    // there. An event of another kind gives an empty span, and so does a cut file of no bytes.
    return cutting != nullptr ? cutting->bytes : std::span<const std::uint8_t>{};
}

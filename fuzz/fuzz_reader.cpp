// The reader on any bytes: opens them as a D88 file, selects every image
// (and the indexes either side, after which nothing may be read), lists
// every track, reads every listed sector, and reads a run from the first
// one, with limits, size codes and sector ranges taken from the input's
// last bytes. Destination buffers are
// exactly as large as each read may fill, so any write past one is caught.
// One byte more plans a fault in the file's reads: an error, an early end
// or an interruption at a read it numbers. The reader must then have failed
// exactly when an error or an early end was met, and read nothing after it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "d88/d88_reader.h"
#include "fuzz/scratch.h"
#include "support/faults.h"

namespace {

constexpr std::size_t kIdSize = D88Reader::kIdSize;
constexpr std::size_t kMaxListed = 16;
// Long enough to cross several tracks of the largest sectors; longer runs
// only repeat the same steps more slowly.
constexpr std::size_t kLargestRun = std::size_t{32} * 1024;

struct Params {
    int first = 1;
    int last = 16;
    std::size_t capacity = kMaxListed * kIdSize;
    std::size_t limit = 1024;
    std::size_t total = 4096;
    int run_size_code = -1;  // -1: the listed sector's own
    d88test::faults::ReadPlan faults;
};

d88test::faults::ReadPlan TakeFaults(std::uint8_t b) {
    using d88test::faults::ReadFault;
    constexpr ReadFault kFaults[] = {ReadFault::None, ReadFault::ErrorAt, ReadFault::EndAt, ReadFault::InterruptAt};
    constexpr unsigned kReadBits = 4;  // the low bits number the read, from 1
    constexpr unsigned kReadMask = (1U << kReadBits) - 1;
    return {.fault = kFaults[(b >> kReadBits) % std::size(kFaults)], .at = (b & kReadMask) + 1U};
}

Params TakeParams(const std::uint8_t* data, std::size_t size) {
    Params p;
    constexpr std::size_t kParamBytes = 9;
    if (size < kParamBytes) {
        return p;
    }
    const std::uint8_t* b = data + size - kParamBytes;
    p.faults = TakeFaults(b[8]);
    p.first = b[0];
    p.last = b[1];
    p.capacity = b[2] % (kMaxListed * kIdSize + 1);  // not always a multiple of 4
    p.limit = static_cast<std::size_t>(b[3] | (b[4] << 8)) + (b[4] & 0x80U ? 65536U : 0U);
    p.total = static_cast<std::size_t>(b[5] | (b[6] << 8)) * 8U % (kLargestRun + 1);
    p.run_size_code = b[7] < 16 ? b[7] : (b[7] < 32 ? b[7] * 8 : -1);
    return p;
}

struct Buffers {
    std::vector<std::uint8_t> ids;
    std::vector<std::uint8_t> sector;
    std::vector<std::uint8_t> run;
};

void ExerciseTrack(D88Reader& reader, int t, const Params& p, Buffers& b) {
    const std::size_t listed = reader.ListSectorIds(t, b.ids.data(), b.ids.size());
    if (listed > b.ids.size() || listed % kIdSize != 0) {
        __builtin_trap();
    }
    for (std::size_t at = 0; at < listed; at += kIdSize) {
        const std::uint8_t* id = b.ids.data() + at;
        if (reader.ReadSector(t, id[0], id[1], id[2], id[3], b.sector.data(), b.sector.size()) > b.sector.size()) {
            __builtin_trap();
        }
    }
    if (listed > 0) {
        const std::uint8_t* id = b.ids.data();
        const int n = p.run_size_code < 0 ? id[3] : p.run_size_code;
        const D88Reader::RunRead run = reader.ReadSectors(t, id[0], id[1], id[2], n, b.run.data(), b.run.size());
        std::size_t told = 0;
        for (std::size_t i = 0; i < run.count; ++i) {
            if (run.chunks[i].held > run.chunks[i].size) {
                __builtin_trap();
            }
            told += run.chunks[i].size;
        }
        if (run.count > D88Reader::kMaxRunChunks || told > b.run.size()) {
            __builtin_trap();
        }
    }
}

// With no image selected, nothing may be read, whatever the file holds.
void ExpectNothingRead(D88Reader& reader, Buffers& b) {
    for (int t = 0; t < D88Reader::kTrackCount; ++t) {
        if (reader.ListSectorIds(t, b.ids.data(), b.ids.size()) != 0 ||
            reader.ReadSector(t, 0, 0, 1, 1, b.sector.data(), b.sector.size()) != 0 ||
            reader.ReadSectors(t, 0, 0, 1, 1, b.run.data(), b.run.size()).chunks[0].held != 0) {
            __builtin_trap();
        }
    }
}

}  // namespace

// Whether the reader has failed exactly when the plan made a read fail, and
// has read nothing since.
bool FailedAsPlanned(const D88Reader& reader, const d88test::faults::ReadPlan& plan) {
    using d88test::faults::ReadFault;
    const std::uint64_t fault_at = d88test::faults::FirstFaultAt();
    const bool failing = plan.fault == ReadFault::ErrorAt || plan.fault == ReadFault::EndAt;
    if (!failing || fault_at == 0) {
        return !reader.Failed();
    }
    return reader.Failed() && d88test::faults::ReadsSeen() == fault_at;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::WriteInput(data, size);
    const Params p = TakeParams(data, size);
    d88test::faults::PlanReads(p.faults);
    D88Reader reader;
    if (!reader.Open(path.c_str())) {
        if (!FailedAsPlanned(reader, p.faults)) {
            __builtin_trap();
        }
        return 0;
    }
    Buffers buffers{std::vector<std::uint8_t>(p.capacity), std::vector<std::uint8_t>(p.limit),
                    std::vector<std::uint8_t>(p.total)};
    reader.SetSectorRange(p.first, p.last);
    for (int i = -1; i <= reader.ImageCount(); ++i) {
        if (!reader.SelectImage(i)) {
            ExpectNothingRead(reader, buffers);
            continue;
        }
        (void)reader.ImageName();
        (void)reader.MediaType();
        for (int t = -1; t <= D88Reader::kTrackCount; ++t) {
            ExerciseTrack(reader, t, p, buffers);
        }
    }
    if (!FailedAsPlanned(reader, p.faults)) {
        __builtin_trap();
    }
    reader.Open(nullptr);
    return 0;
}

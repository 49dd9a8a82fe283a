// Known disks with sectors absent or short, and what the tool must make of
// each: shared by the end-to-end tests and the web page's browser test.
#pragma once

#include <string>
#include <vector>

#include "support/d88_builder.h"
#include "support/expected.h"
#include "support/known_disks.h"
#include "tool/events.h"

namespace d88test {

// Bytes [from, to) of the file `name` that are zeros, because they could not be read.
struct ZeroBytes {
    std::string name;
    std::size_t from;
    std::size_t to;
    Shortfall why;
};

struct DamageCase {
    const char* name;
    KnownDisk disk;
    void (*damage)(Image&);
    std::vector<std::string> cut;  // the files announced, in order
    int wrong_image_messages;
    // The files expected, from the undamaged expectation and the damaged image.
    Files (*files)(Files intact, const Image& damaged);
    Shortfall why;  // of every shortfall of the case
    // The zeros of each file cut, in the order they are cut, from where in
    // the files the missing sectors' bytes would have gone.
    std::vector<ZeroBytes> zeros;
};

Bytes Zeros(std::size_t size);

std::vector<DamageCase> DamageCases();

}  // namespace d88test

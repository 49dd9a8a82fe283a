// Known disks with sectors absent or short, and what the tool must make of
// each: shared by the end-to-end tests and the web page's browser test.
#pragma once

#include <string>
#include <vector>

#include "support/d88_builder.h"
#include "support/expected.h"
#include "support/known_disks.h"

namespace d88test {

struct DamageCase {
    const char* name;
    KnownDisk disk;
    void (*damage)(Image&);
    std::vector<std::string> cut;  // the files announced, in order
    int wrong_image_messages;
    // The files expected, from the undamaged expectation and the damaged image.
    Files (*files)(Files intact, const Image& damaged);
};

Bytes Zeros(std::size_t size);

std::vector<DamageCase> DamageCases();

}  // namespace d88test

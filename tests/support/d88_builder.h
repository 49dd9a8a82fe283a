// The fixtures moved to fixtures/; this path stays for the browser test's
// generator (web/test/make_fixtures.cpp) until it is a family there.
#pragma once

#include "fixtures/d88_builder.h"

// The fixtures moved to fixtures/; this path stays for code not yet moved.
#pragma once

#include "fixtures/d88_builder.h"

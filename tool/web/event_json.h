// A run's events as JSON objects: what the page is handed, and what the
// tests' log of a run records. One writer, so that both say the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "tool/events.h"

// Room for the longest event with the longest output name in it.
inline constexpr std::size_t kEventJsonRoom = 6144;  // a track read of kMaxTrackSectors records

// Writes `event` as one JSON object into `out`; returns its length.
std::size_t EventJson(const Event& event, std::span<char, kEventJsonRoom> out);

// The bytes an event carries beside its JSON: a cut file's; none for the rest.
std::span<const std::uint8_t> EventBytes(const Event& event);

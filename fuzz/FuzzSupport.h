#pragma once
// Shared by the libFuzzer targets: a world over the build's asset tree, made once
// per process (the targets are read-only on it or reset what they touch), and
// helpers to hand an input to a parser as a file or as text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/testing/TestWorld.h"

namespace kivfuzz {

// The world every input runs in (its data folder is a fresh temporary one); each
// call starts a new input's log capture.
engine::TestWorld& World();
// An extra asset root, empty at start, searched before the build's assets.
const std::filesystem::path& FuzzAssets();

std::string Text(const std::uint8_t* data, std::size_t size);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::filesystem::path DataFolder();

}  // namespace kivfuzz

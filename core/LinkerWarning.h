#pragma once

namespace KIV {

// The empty marker that the alias classes of KIV::Linker carry.
struct LinkerWarning {};

}  // namespace KIV

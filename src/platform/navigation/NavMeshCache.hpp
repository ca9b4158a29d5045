// The navigation mesh cache file ("navmesh-<scene>.bin" in the data folder):
// the mesh parameters and every tile as Detour builds it, keyed by a hash of
// the build input. A cache is checked whole before any of it reaches Detour:
// its length and end marker, a checksum over every byte, the parameters, the
// tile count and each tile's header and contents (every index in range, every
// size adding up), so a damaged file is rebuilt and never loaded. Internal to
// the navigation folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/navigation/NavMeshBuilder.hpp"

namespace isl {

enum class NavCacheOutcome {
  Loaded,   // checked and taken
  Absent,   // no file
  Stale,    // a sound file for other input, or from an older version
  Damaged,  // anything else: rebuild, and say why
};

struct NavCacheResult {
  NavCacheOutcome outcome = NavCacheOutcome::Absent;
  std::string problem;  // why it is damaged
};

/// The checksum a cache file ends with, over every byte before it.
uint64_t NavCacheChecksum(std::string_view bytes);
/// The file's bytes for a built mesh.
std::string EncodeNavMeshCache(uint64_t inputHash, const BuiltNavMesh& mesh);
/// Checks `bytes` whole; on Loaded `mesh` holds its parameters and tiles, otherwise it is
/// untouched.
NavCacheResult DecodeNavMeshCache(std::string_view bytes, uint64_t inputHash, BuiltNavMesh& mesh);
/// Reads and decodes the file at `path`.
NavCacheResult LoadNavMeshCache(const std::string& path, uint64_t inputHash, BuiltNavMesh& mesh);
/// Writes the file, replacing any old one in one step; false on failure.
bool SaveNavMeshCache(const std::string& path, uint64_t inputHash, const BuiltNavMesh& mesh);

}  // namespace isl

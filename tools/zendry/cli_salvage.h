// Damaged libraries: what our ORCA's reader finds wrong with one that an ORCA still lists.
#pragma once

#include <string>

// Why a library that reads is damaged all the same (its bitmap and directory disagree, so
// entries may be missing from the listing; an entry's comment does not fit), one cause after
// another; empty when nothing is wrong or the file is no library at all.
std::string LibraryDamage(const std::string& path);

// import and regenerate: export files compiled into libraries, and library entries regenerated
// from their stored sources, in dependency order (ancestors first, then the objects an object
// names), with what fails compiled again in further passes while a pass imports any.
#pragma once

#include <string>
#include <vector>

#include "cli_commands.h"

// RunImport (import LIBRARY FILE..., and import --app ... TREE: every library of the application
// built from the folders of an export --app tree) and RunRegenerate (regenerate TARGET..., or
// every entry of the application's libraries) are declared with the other commands.

// The order in which to compile objects (names[i] and texts[i] are object i's): each after its
// ancestor, and after the objects its text names where no cycle stands in the way; objects
// whose ancestors form a cycle come last, in the order given.
std::vector<size_t> DependencyOrder(const std::vector<std::string>& names, const std::vector<std::string>& texts);

// The table of system services in use.
#include "platform/system.h"

namespace {
const SystemServices* g_installed = nullptr;
}  // namespace

const SystemServices& System() { return g_installed ? *g_installed : DefaultSystem(); }

const SystemServices* InstallSystem(const SystemServices* services)
{
    const SystemServices* previous = g_installed;
    g_installed = services;
    return previous;
}

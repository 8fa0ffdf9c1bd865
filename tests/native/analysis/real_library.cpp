// Source entries of real library files, read through the tests' independent library reader.
#include "real_library.h"

#include <ctype.h>
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>

#include "pbl_orca_view.h"
#include "pbl_verify.h"

std::vector<LibrarySource> ReadLibrarySources(const std::string& path)
{
    std::vector<LibrarySource> sources;
    pblverify::Report report = pblverify::VerifyLibraryFile(path);
    if (!report.Ok()) return sources;
    // The header holds the version in hundredths as text: "0500" is read as 500 and gives 5.
    const int32_t version = atoi(report.Lib.Head.Version.c_str()) / 100;
    for (const pblverify::OrcaObject& object : pblverify::OrcaView(report.Lib))
        sources.push_back({object.Name, object.Type, object.Source, version});
    return sources;
}

std::vector<std::string> RealLibraries()
{
    std::vector<std::string> paths;
    // ZENDRY_SHARED_DIR names the shared folder where it does not lie beside the checkout.
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder.
    const std::string folder =
        (shared && *shared ? std::string(shared) : std::string(ZENDRY_SOURCE_DIR) + "/../shared") +
        "/realpbl";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string lower = name;
            // Only this copy is lowered, for the suffix test; the path keeps the name's own case.
            // The cast is needed because tolower is undefined for negative characters.
            for (char& c : lower) c = (char)tolower((unsigned char)c);
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".pbl") == 0)
                paths.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting gives callers the same sequence on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

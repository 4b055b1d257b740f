/*
 * Opens the file, loads the TagLib module on first need and hands it the descriptor. Who closes
 * the descriptor depends on the module's answer.
 */
#include "platform/tags/TagReader.h"

#include "platform/files/RegularFile.h"
#include "platform/tags/TagLibReading.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zivo::tags {

namespace {

// Installed, the module lies at a path relative to the program's folder; in the build tree, where it was built.
std::filesystem::path modulePath()
{
    std::error_code error;
    const auto installed = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / ZIVO_TAGS_MODULE_INSTALLED;
    return !error && std::filesystem::exists(installed, error) ? installed : std::filesystem::path(ZIVO_TAGS_MODULE_BUILT);
}

decltype(&zivo_tags_read) loadReader()
{
    const auto path = modulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* read = module ? dlsym(module, "zivo_tags_read") : nullptr;
    // Without the module no tags can be read at all, so this ends the program instead of passing
    // for an unreadable file.
    if (!read) {
        std::fprintf(stderr, "%s: cannot load the tag reader %s: %s\n", program_invocation_short_name, path.c_str(), dlerror());
        std::abort();
    }
    return reinterpret_cast<decltype(&zivo_tags_read)>(read);
}

} // namespace

std::optional<TrackTags> TagReader::read(const std::filesystem::path& path)
{
    auto file = files::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    // Initialised once, even when several threads arrive together; the module stays loaded.
    static const auto reader = loadReader();
    std::optional<TrackTags> tags;
    // The module closes a descriptor it took. Closing it here again could hit one that another
    // thread has just opened.
    if (reader(file.descriptor(), tags))
        file.release();
    return tags;
}

} // namespace zivo::tags

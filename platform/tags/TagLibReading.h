// The tag reader's module: the code that reads tags with TagLib, built as a library of its own that TagReader
// loads on its first read, so that a program maps TagLib only once it reads tags.
#pragma once

#include "platform/tags/TrackTags.h"

#include <optional>

// Reads the tags of an open regular file into `tags`, as TagReader::read says. Returns whether it took the
// descriptor, which it then closes; a descriptor it could not read from stays the caller's.
extern "C" bool zivo_tags_read(int descriptor, std::optional<zivo::tags::TrackTags>& tags);

// How a scheduled segment ended, as its completion callback is told.
#pragma once

#include <functional>

namespace zivo::audio {

enum class CompletionKind {
    playedBack,  // its last frame went out to the output
    dropped,     // a stop, a newer segment or the node's end removed it first
};

using SegmentCompletion = std::function<void(CompletionKind)>;

} // namespace zivo::audio

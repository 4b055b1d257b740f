// Reading an event stream in a test: what waits in it now, or everything up to its end.
#pragma once

#include "Kordo/Base/EventStream.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <vector>

namespace kordo::test {

// The values waiting in the stream, without waiting for more.
template <typename T>
std::vector<T> takeWaiting(EventStream<T>& stream)
{
    std::vector<T> values;
    while (auto value = stream.nextBefore(std::chrono::steady_clock::now()))
        values.push_back(*value);
    return values;
}

// Every value up to the stream's end, or up to a deadline when it does not end.
template <typename T>
std::vector<T> readToEnd(EventStream<T>& stream)
{
    std::vector<T> values;
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(std::chrono::seconds(10));
    while (auto value = stream.nextBefore(deadline))
        values.push_back(*value);
    return values;
}

// Whether the stream has ended, once the values waiting in it are taken.
template <typename T>
bool hasEnded(EventStream<T>& stream)
{
    takeWaiting(stream);
    return stream.isDrained();
}

} // namespace kordo::test

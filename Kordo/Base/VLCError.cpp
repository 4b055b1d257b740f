/*
 * Builds, describes, inspects and hashes the wrapper's error value, a case number paired with one
 * string. The named factories are the way to make one, as the constructor is private, and they
 * decide which cases carry a payload. The description, the accessors and the hash each rely on
 * that split, so a new case has to be added to all of them.
 */
#include "Kordo/Base/VLCError.h"

#include "Kordo/Base/HashCombine.h"

#include <utility>

namespace kordo {

VLCError::VLCError(Case errorCase, std::string payload)
    : m_case(errorCase)
    , m_payload(std::move(payload))
{
}

// Passes an empty payload, as parseTimeout does, so that two such errors compare equal.
VLCError VLCError::instanceCreationFailed() { return {Case::instanceCreationFailed, {}}; }
VLCError VLCError::mediaCreationFailed(std::string source) { return {Case::mediaCreationFailed, std::move(source)}; }
VLCError VLCError::playbackFailed(std::string reason) { return {Case::playbackFailed, std::move(reason)}; }
VLCError VLCError::parseFailed(std::string reason) { return {Case::parseFailed, std::move(reason)}; }
VLCError VLCError::parseTimeout() { return {Case::parseTimeout, {}}; }
VLCError VLCError::trackNotFound(std::string id) { return {Case::trackNotFound, std::move(id)}; }
VLCError VLCError::invalidState(std::string what) { return {Case::invalidState, std::move(what)}; }
VLCError VLCError::invalidInput(std::string argumentAndRule) { return {Case::invalidInput, std::move(argumentAndRule)}; }
VLCError VLCError::operationFailed(std::string operation) { return {Case::operationFailed, std::move(operation)}; }

// The payload is inserted as given, after a fixed lead-in for most cases but in front for
// operationFailed: the payload "Seek" reads "Seek failed".
std::string VLCError::description() const
{
    switch (m_case) {
    case Case::instanceCreationFailed:
        return "Failed to create libVLC instance";
    case Case::mediaCreationFailed:
        return "Failed to create media from: " + m_payload;
    case Case::playbackFailed:
        return "Playback failed: " + m_payload;
    case Case::parseFailed:
        return "Media parsing failed: " + m_payload;
    case Case::parseTimeout:
        return "Media parsing timed out";
    case Case::trackNotFound:
        return "Track not found: " + m_payload;
    case Case::invalidState:
        return "Invalid state: " + m_payload;
    case Case::invalidInput:
        return "Invalid input: " + m_payload;
    case Case::operationFailed:
        return m_payload + " failed";
    }
    std::unreachable();
}

// Backs the accessors of cases with a payload. An empty optional means a different case, while an
// empty string means this case with an empty payload, so callers must test the optional and not
// the text.
std::optional<std::string> VLCError::payloadIf(Case wanted) const
{
    if (m_case != wanted)
        return std::nullopt;
    return m_payload;
}

// Counterpart of payloadIf for cases without a payload: the marker holds no data, and only its
// presence answers the question.
std::optional<VLCError::NoPayload> VLCError::markerIf(Case wanted) const
{
    if (m_case != wanted)
        return std::nullopt;
    return NoPayload{};
}

std::optional<VLCError::NoPayload> VLCError::asInstanceCreationFailed() const { return markerIf(Case::instanceCreationFailed); }
std::optional<std::string> VLCError::asMediaCreationFailed() const { return payloadIf(Case::mediaCreationFailed); }
std::optional<std::string> VLCError::asPlaybackFailed() const { return payloadIf(Case::playbackFailed); }
std::optional<std::string> VLCError::asParseFailed() const { return payloadIf(Case::parseFailed); }
std::optional<VLCError::NoPayload> VLCError::asParseTimeout() const { return markerIf(Case::parseTimeout); }
std::optional<std::string> VLCError::asTrackNotFound() const { return payloadIf(Case::trackNotFound); }
std::optional<std::string> VLCError::asInvalidState() const { return payloadIf(Case::invalidState); }
std::optional<std::string> VLCError::asInvalidInput() const { return payloadIf(Case::invalidInput); }
std::optional<std::string> VLCError::asOperationFailed() const { return payloadIf(Case::operationFailed); }

std::size_t VLCError::hashValue() const
{
    // The case number first, then the payload for the cases that carry one.
    std::size_t hash = std::hash<std::size_t>{}(static_cast<std::size_t>(m_case));
    // These two cases hash by number alone, matching the factories that leave their payload empty.
    // Giving either of them a payload would need a change here too, or errors that differ only in
    // that text would share a hash.
    if (m_case == Case::instanceCreationFailed || m_case == Case::parseTimeout)
        return hash;
    return hashCombine(hash, std::hash<std::string>{}(m_payload));
}

} // namespace kordo

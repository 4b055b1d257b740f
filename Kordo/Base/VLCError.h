// The one error type of the wrapper: every failing operation reports exactly one of these cases.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kordo {

class VLCError {
public:
    // Declaration order is part of the type: it is the number fed first into the hash.
    enum class Case : std::size_t {
        instanceCreationFailed,
        mediaCreationFailed,
        playbackFailed,
        parseFailed,
        parseTimeout,
        trackNotFound,
        invalidState,
        invalidInput,
        operationFailed,
    };

    // What the accessors of the two cases without payload yield when the error is that case.
    struct NoPayload {
        friend bool operator==(NoPayload, NoPayload) = default;
    };

    static VLCError instanceCreationFailed();
    static VLCError mediaCreationFailed(std::string source);
    static VLCError playbackFailed(std::string reason);
    static VLCError parseFailed(std::string reason);
    static VLCError parseTimeout();
    static VLCError trackNotFound(std::string id);
    static VLCError invalidState(std::string what);
    static VLCError invalidInput(std::string argumentAndRule);
    static VLCError operationFailed(std::string operation);

    Case errorCase() const { return m_case; }

    // The error's one user-facing text.
    std::string description() const;
    std::string errorDescription() const { return description(); }

    std::optional<NoPayload> asInstanceCreationFailed() const;
    std::optional<std::string> asMediaCreationFailed() const;
    std::optional<std::string> asPlaybackFailed() const;
    std::optional<std::string> asParseFailed() const;
    std::optional<NoPayload> asParseTimeout() const;
    std::optional<std::string> asTrackNotFound() const;
    std::optional<std::string> asInvalidState() const;
    std::optional<std::string> asInvalidInput() const;
    std::optional<std::string> asOperationFailed() const;

    std::size_t hashValue() const;

    friend bool operator==(const VLCError&, const VLCError&) = default;

private:
    VLCError(Case errorCase, std::string payload);

    std::optional<std::string> payloadIf(Case wanted) const;
    std::optional<NoPayload> markerIf(Case wanted) const;

    Case m_case;
    // Empty for the two cases without payload, so equality compares payloads only where they exist.
    std::string m_payload;
};

} // namespace kordo

template <>
struct std::hash<kordo::VLCError> {
    std::size_t operator()(const kordo::VLCError& error) const noexcept { return error.hashValue(); }
};

/*
 * Reads and selects the programs of the current stream, and sets the renderer and deinterlacing.
 * Program queries go to the engine at each call and copy its structures into values before freeing
 * them. A renderer can be set directly only before the first playback; switchRenderer otherwise
 * has play() start on a replacement native player and passes the saved time, intent and tracks to
 * RendererSwitch. Settings are stored after the engine accepts them, except in a switch, which
 * stores the renderer first and may roll back.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Media/RendererItem.h"
#include "Kordo/Player/RendererSwitch.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

namespace kordo {

namespace {

// Copies the name, so the result stays valid after the engine's structure is freed; a null name
// becomes an empty optional.
Program programFromEngine(const shim_player_program_t& program)
{
    return Program::fromEngine(program.i_group_id, program.psz_name ? std::optional<QString>(QString::fromUtf8(program.psz_name)) : std::nullopt,
                               program.b_selected, program.b_scrambled);
}


} // namespace

std::vector<Program> Player::programs() const
{
    std::vector<Program> programs;
    shim_player_programlist_t* list = shim_media_player_get_programlist(m_pointer);
    if (!list)
        return programs;
    for (std::size_t index = 0; index < shim_player_programlist_count(list); ++index) {
        if (const shim_player_program_t* program = shim_player_programlist_at(list, index))
            programs.push_back(programFromEngine(*program));
    }
    // The list belongs to this call, and its entries are read only before this point.
    shim_player_programlist_delete(list);
    return programs;
}

std::optional<Program> Player::selectedProgram() const
{
    shim_player_program_t* program = shim_media_player_get_selected_program(m_pointer);
    if (!program)
        return std::nullopt;
    const Program selected = programFromEngine(*program);
    shim_player_program_delete(program);
    return selected;
}

bool Player::isProgramScrambled() const
{
    return libvlc_media_player_program_scrambled(m_pointer);
}

void Player::selectProgram(std::int64_t id)
{
    assertOnGuiThread();
    // An id that validatedInt32 refuses is dropped silently: nothing is selected and the caller
    // gets no error.
    if (const auto narrowed = validatedInt32(id, "id"))
        shim_media_player_select_program_id(m_pointer, *narrowed);
}

void Player::setSelectedRenderer(std::shared_ptr<RendererItem> item)
{
    const auto id = [](const std::shared_ptr<RendererItem>& renderer) { return renderer ? std::optional<QString>(renderer->id()) : std::nullopt; };
    // Compared by id and before the move empties item. A different object with the same id
    // replaces the old one without a signal, and two null items count as equal.
    const bool differs = id(item) != id(m_selectedRenderer);
    m_selectedRenderer = std::move(item);
    if (differs)
        emit selectedRendererChanged();
}

std::expected<void, VLCError> Player::setRenderer(std::shared_ptr<RendererItem> item)
{
    assertOnGuiThread();
    if (!isSettled(m_state))
        return std::unexpected(VLCError::invalidState(("setRenderer requires idle, stopped, or error state; current state is " + description(m_state)).toStdString()));
    if (m_nativePlayerHasStartedPlayback)
        return std::unexpected(VLCError::invalidState("setRenderer must be called before the first play() on this Player"));
    // A null item hands the engine a null renderer, which takes playback back to the local output.
    if (libvlc_media_player_set_renderer(m_pointer, item ? item->pointer() : nullptr) != 0)
        return std::unexpected(VLCError::operationFailed("Set renderer"));
    setSelectedRenderer(std::move(item));
    return {};
}

void Player::switchRenderer(std::shared_ptr<RendererItem> item, std::function<void(std::expected<void, VLCError>)> done)
{
    assertOnGuiThread();
    if (!m_nativePlayerHasStartedPlayback && !isUnderway(m_state)) {
        auto result = setRenderer(std::move(item));
        if (done)
            done(std::move(result));
        return;
    }
    // A native player that has played cannot change its renderer: a fresh one plays on the new one.
    const RendererSwitch::Saved saved{m_currentTime, m_isPlaybackRequestedActive, selectedAudioTrack(), selectedSubtitleTrack()};
    const auto previousRenderer = m_selectedRenderer;
    const auto previousLifetime = m_nativeHandleLifetime;
    const bool previousNeedsReplacement = m_nativePlayerNeedsReplacementBeforePlayback;
    const bool previousNeedsRebind = m_needsDrawableRebindForPlayback;
    setSelectedRenderer(std::move(item));
    assign(m_nativePlayerNeedsReplacementBeforePlayback, true, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
    // Obtained ahead of play(), so that the resume step can follow the states that play() brings
    // about.
    auto states = stateChanges();
    if (auto played = play(); !played) {
        // The rollback applies only while the old native handle is still in place. If play() had
        // already replaced it before failing, the new renderer and flags stay.
        if (m_nativeHandleLifetime == previousLifetime) {
            setSelectedRenderer(previousRenderer);
            assign(m_nativePlayerNeedsReplacementBeforePlayback, previousNeedsReplacement, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
            assign(m_needsDrawableRebindForPlayback, previousNeedsRebind, &Player::needsDrawableRebindForPlaybackChanged);
        }
        if (done)
            done(std::move(played));
        return;
    }
    RendererSwitch::resume(*this, saved, std::move(states), std::move(done));
}

std::expected<void, VLCError> Player::setDeinterlace(std::int64_t state, const std::optional<QString>& mode)
{
    assertOnGuiThread();
    if (state < -1 || state > 1)
        return std::unexpected(VLCError::invalidInput("state must be -1 (auto), 0 (off), or 1 (on)"));
    const auto narrowed = validatedInt32(state, "state");
    if (!narrowed)
        return std::unexpected(narrowed.error());
    // With playback settled the setting is accepted whatever the decoder; otherwise only software
    // decoding allows it.
    if (!isSettled(m_state) && !decodesInSoftware())
        return std::unexpected(VLCError::invalidState("Changing deinterlace during active macOS playback requires a software-decoding VLCInstance."));
    if (shim_video_set_deinterlace(m_pointer, *narrowed, mode ? mode->toUtf8().constData() : nullptr) != 0)
        return std::unexpected(VLCError::operationFailed("Set deinterlace"));
    assign(m_deinterlaceState, std::optional<std::int32_t>(*narrowed), &Player::deinterlaceStateChanged);
    assign(m_deinterlaceMode, mode, &Player::deinterlaceModeChanged);
    return {};
}

// Judges by the instance's arguments, not by the decoder in use. Without video there is nothing to
// decode in hardware, so that counts as software. A codec option naming avcodec alone gives true;
// one that also names videotoolbox, or no codec option, gives false.
bool Player::decodesInSoftware() const
{
    const QStringList& arguments = m_instance->arguments();
    if (VLCInstance::hasOption(u"no-video", arguments))
        return true;
    const QSet<QString> codecs = VLCInstance::optionValues(u"codec", arguments);
    return codecs.contains("avcodec") && !codecs.contains("videotoolbox");
}

} // namespace kordo

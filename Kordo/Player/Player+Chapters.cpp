/*
 * Steers the player through titles, chapters and disc menus and reads their descriptions. The
 * readers ask the engine anew on each call and keep nothing; the two setters drop a number that
 * does not pass the 32-bit check without telling the caller. Commands must come from the GUI
 * thread, which the readers do not assert.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Base/ArgumentChecks.h"

#include <vlc/vlc.h>

namespace kordo {

void Player::navigate(NavigationAction action)
{
    assertOnGuiThread();
    libvlc_media_player_navigate(m_pointer, unsigned(libVLCValue(action)));
}

std::int64_t Player::titleCount() const
{
    return libvlc_media_player_get_title_count(m_pointer);
}

std::int64_t Player::currentTitle() const
{
    return libvlc_media_player_get_title(m_pointer);
}

void Player::setCurrentTitle(std::int64_t title)
{
    assertOnGuiThread();
    const auto narrowed = validatedInt32(title, "title");
    if (!narrowed)
        return;
    emit currentTitleChanged();
    libvlc_media_player_set_title(m_pointer, *narrowed);
}

std::vector<Title> Player::titles() const
{
    libvlc_title_description_t** descriptions = nullptr;
    const int count = libvlc_media_player_get_full_title_descriptions(m_pointer, &descriptions);
    // The engine answers -1 on failure, so an error and a media without titles both come back as
    // an empty list.
    if (count <= 0 || !descriptions)
        return {};
    // Converted before the release, which frees the engine's descriptions.
    auto titles = Title::fromEngine(descriptions, count);
    libvlc_title_descriptions_release(descriptions, unsigned(count));
    return titles;
}

std::int64_t Player::chapterCount() const
{
    return libvlc_media_player_get_chapter_count(m_pointer);
}

std::int64_t Player::currentChapter() const
{
    return libvlc_media_player_get_chapter(m_pointer);
}

void Player::setCurrentChapter(std::int64_t chapter)
{
    assertOnGuiThread();
    const auto narrowed = validatedInt32(chapter, "chapter");
    if (!narrowed)
        return;
    emit currentChapterChanged();
    libvlc_media_player_set_chapter(m_pointer, *narrowed);
}

void Player::nextChapter()
{
    assertOnGuiThread();
    libvlc_media_player_next_chapter(m_pointer);
}

void Player::previousChapter()
{
    assertOnGuiThread();
    libvlc_media_player_previous_chapter(m_pointer);
}

// A refused title number, an engine failure and a title without chapters all give an empty list,
// so callers cannot tell them apart.
std::vector<Chapter> Player::chapters(std::int64_t title) const
{
    const auto narrowed = validatedInt32(title, "title");
    if (!narrowed)
        return {};
    libvlc_chapter_description_t** descriptions = nullptr;
    const int count = libvlc_media_player_get_full_chapter_descriptions(m_pointer, *narrowed, &descriptions);
    if (count <= 0 || !descriptions)
        return {};
    auto chapters = Chapter::fromEngine(descriptions, count);
    // The cast keeps the value, because a count of zero or less has already returned.
    libvlc_chapter_descriptions_release(descriptions, unsigned(count));
    return chapters;
}

} // namespace kordo

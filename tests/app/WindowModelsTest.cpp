/*
 * Puts the two window models through the same table of steps, setting nothing, a value, the same
 * value again, a different one, then nothing twice, and compares the signal count after each step.
 * The expected counts are running totals, because the spy is not cleared between steps. For the
 * photo model, sameness goes by the selection's id and not by its photos and index.
 */
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"
#include "ZIVOPlayer/Video/VideoWindowModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Draws a fresh UUID per call, so two items differ even when name and kind agree.
zivo::MediaItem item(const QString& name, zivo::MediaKind kind)
{
    return {.id = QUuid::createUuid(), .displayName = name, .kind = kind, .bookmark = {}, .localName = name};
}

TEST(VideoWindowModel, StartsEmptyAndAnnouncesOnlyChangesOfItsItem)
{
    zivo::VideoWindowModel model;
    QSignalSpy changes(&model, &zivo::VideoWindowModel::itemChanged);
    EXPECT_EQ(model.item(), std::nullopt);

    const zivo::MediaItem first = item(u"first.mkv"_s, zivo::MediaKind::video);
    const zivo::MediaItem second = item(u"second.mp4"_s, zivo::MediaKind::video);
    const struct {
        std::optional<zivo::MediaItem> set;
        int announcements;
    } steps[] = {
        {std::nullopt, 0}, {first, 1}, {first, 1}, {second, 2}, {std::nullopt, 3}, {std::nullopt, 3},
    };
    for (const auto& [set, announcements] : steps) {
        model.setItem(set);
        EXPECT_EQ(model.item(), set);
        EXPECT_EQ(changes.count(), announcements);
    }
}

TEST(PhotoWindowModel, EveryRequestIsNewEvenForTheSamePhoto)
{
    zivo::PhotoWindowModel model;
    QSignalSpy changes(&model, &zivo::PhotoWindowModel::selectionChanged);
    EXPECT_EQ(model.selection().has_value(), false);

    const QList photos{item(u"a.jpg"_s, zivo::MediaKind::image), item(u"b.png"_s, zivo::MediaKind::image)};
    const zivo::PhotoWindowSelection first{.photos = photos, .index = 1};
    const zivo::PhotoWindowSelection again{.photos = photos, .index = 1};
    EXPECT_NE(first.id, again.id);
    EXPECT_FALSE(first.id.isNull());

    const struct {
        std::optional<zivo::PhotoWindowSelection> set;
        int announcements;
    } steps[] = {
        {std::nullopt, 0}, {first, 1}, {first, 1}, {again, 2}, {std::nullopt, 3}, {std::nullopt, 3},
    };
    // Setting first twice leaves the count at 1, while again, with equal photos and index but
    // another id, brings it to 2.
    for (const auto& [set, announcements] : steps) {
        model.setSelection(set);
        // Stops the test on a mismatch, because the checks below dereference the model's
        // selection.
        ASSERT_EQ(model.selection().has_value(), set.has_value());
        if (set) {
            EXPECT_EQ(model.selection()->id, set->id);
            EXPECT_EQ(model.selection()->photos, photos);
            EXPECT_EQ(model.selection()->index, 1);
        }
        EXPECT_EQ(changes.count(), announcements);
    }
}

} // namespace

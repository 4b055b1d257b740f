/*
 * Keeps a map of entries around the index shown and fills it from two shared work queues. show()
 * trims the map and asks for a preview, pageDrawn() lets the neighbours follow, and loadPicture()
 * asks for the full size; each request goes through decode(), whose result returns through a
 * watcher to finished(). A page can be dropped and requested again while its old decode still
 * runs, so every entry has a serial, and finished() ignores a result whose serial no longer
 * matches. The work on the queues holds copies and shared handles, not the loader.
 */
#include "ZIVOPlayer/Photos/PhotoPageLoader.h"

#include "ZIVOPlayer/Imaging/DownsampledImage.h"
#include "ZIVOPlayer/Photos/PhotosLog.h"

#include "platform/base/SharedWorkers.h"
#include "platform/base/WorkQueue.h"

#include <QFutureWatcher>
#include <QPromise>

#include <algorithm>

namespace zivo {

namespace {

// A preview waits behind at most one other preview, never behind a slow full-size decode.
struct DecodeLanes {
    base::WorkQueue previews{"zivo.photo-previews"};
    base::WorkQueue pictures{"zivo.photo-pictures"};
};

// Never destroyed, so that nothing joins a decode after `main`: the program's end waits for them by a deadline.
DecodeLanes& lanes()
{
    static DecodeLanes* const shared = [] {
        auto* made = new DecodeLanes;
        base::sharedWorkers::add([made](base::sharedWorkers::Clock::time_point deadline) {
            return made->previews.waitUntilIdle(deadline) && made->pictures.waitUntilIdle(deadline);
        });
        return made;
    }();
    return *shared;
}

int longerSide(const QImage& image)
{
    return std::max(image.width(), image.height());
}

} // namespace

PhotoPageLoader::PhotoPageLoader(QObject* parent) : QObject(parent) {}

PhotoPageLoader::~PhotoPageLoader()
{
    // Destroying a stop_source does not request a stop, so each one is asked before its entry
    // goes.
    for (auto& [index, entry] : m_entries)
        entry.stop.request_stop();
}

void PhotoPageLoader::setPhotos(QList<MediaItem> photos)
{
    for (auto& [index, entry] : m_entries)
        entry.stop.request_stop();
    // The serial counter runs on, so a late result for the old page 0 cannot be taken for the new
    // page 0. Nothing is decoded for the new list until show() is called.
    m_entries.clear();
    m_photos = std::move(photos);
}

void PhotoPageLoader::setPreviewPixelSize(int pixels)
{
    // Applies to later decodes only; entries already held keep the size they were decoded at.
    if (pixels > 0)
        m_previewPixelSize = std::min(pixels, pictureMaxPixelSize);
}

void PhotoPageLoader::show(qint64 index)
{
    m_index = index;
    std::erase_if(m_entries, [&](auto& page) {
        // With a reach of 1, turning from page 4 to 5 drops page 3 and keeps 4 and 5, so a
        // neighbour decoded ahead is there at once.
        const bool outOfReach = page.first < index - reach || page.first > index + reach;
        if (outOfReach)
            page.second.stop.request_stop();
        return outOfReach;
    });
    // A page outside the photos will not be drawn, so nothing would start its neighbours later. At
    // index -1 this decodes page 0.
    if (!contains(index))
        requestNeighbours();
    else
        requestPreview(index);
}

void PhotoPageLoader::pageDrawn(qint64 index)
{
    if (index == m_index)
        requestNeighbours();
}

void PhotoPageLoader::loadPicture()
{
    requestPicture(m_index);
}

void PhotoPageLoader::requestNeighbours()
{
    for (qint64 distance = 1; distance <= reach; ++distance) {
        requestPreview(m_index + distance);
        requestPreview(m_index - distance);
    }
}

const PhotoPageLoader::Page* PhotoPageLoader::page(qint64 index) const
{
    const auto found = m_entries.find(index);
    if (found == m_entries.end() || !found->second.previewDone)
        return nullptr;
    return &found->second.page;
}

void PhotoPageLoader::requestPreview(qint64 index)
{
    if (!contains(index) || m_entries.contains(index))
        return;
    Entry& entry = m_entries[index];
    entry.serial = ++m_serial;
    decode(index, entry, Stage::preview);
}

void PhotoPageLoader::requestPicture(qint64 index)
{
    const auto found = m_entries.find(index);
    if (found == m_entries.end())
        return;
    Entry& entry = found->second;
    // `pictureRequested` stays set when the full decode fails, so it is not tried again while the
    // entry lives, and the preview remains in use.
    if (!entry.previewDone || entry.page.failed || !entry.page.picture.isNull() || entry.pictureRequested)
        return;
    entry.pictureRequested = true;
    decode(index, entry, Stage::picture);
}

void PhotoPageLoader::decode(qint64 index, Entry& entry, Stage stage)
{
    const bool preview = stage == Stage::preview;
    const int pixels = preview ? m_previewPixelSize : pictureMaxPixelSize;
    auto result = std::make_shared<QPromise<std::optional<QImage>>>();
    result->start();
    auto work = [item = m_photos[index], pixels, stop = entry.stop.get_token(), run = m_decodesRun, result] {
        std::optional<QImage> image;
        if (!stop.stop_requested()) {
            ++*run;
            image = downsampledImage(item, pixels);
        }
        // A stopped decode also adds a result, an empty one: the watcher reads one for every
        // decode, and m_inFlight is counted down only when it finishes.
        result->addResult(std::move(image));
        result->finish();
    };
    ++m_inFlight;
    // The watcher goes with this loader, and with it every result still to come.
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, index, serial = entry.serial, stage, pixels] {
        watcher->deleteLater();
        finished(index, serial, stage, pixels, watcher->result());
    });
    // Set after the connection is made, so that a decode that ends quickly is not missed.
    watcher->setFuture(result->future());
    (preview ? lanes().previews : lanes().pictures).async(std::move(work), index == m_index ? 1 : 0);
}

void PhotoPageLoader::finished(qint64 index, quint64 serial, Stage stage, int pixels, std::optional<QImage> image)
{
    // Counted before the checks, since decodes of dropped pages were counted too.
    --m_inFlight;
    const auto found = m_entries.find(index);
    // Past this check the entry belongs to the present list, so `index` is valid in m_photos
    // below.
    if (found == m_entries.end() || found->second.serial != serial)
        return;
    Entry& entry = found->second;
    if (stage == Stage::preview) {
        entry.previewDone = true;
        if (!image) {
            qCInfo(photosLog) << "Photo" << index + 1 << "of" << m_photos.size() << "cannot be shown:" << m_photos[index].shownTitle();
            entry.page.failed = true;
            // Nothing is drawn that the neighbours would compete with.
            if (index == m_index)
                requestNeighbours();
        } else {
            // With a bound of 2048, a preview of 1600 by 1200 becomes the picture too, and
            // requestPicture() then has nothing to decode; one of 2048 by 1365 does not.
            entry.page.preview = std::move(*image);
            // A preview smaller than it was allowed to be holds the whole photo.
            if (longerSide(entry.page.preview) < pixels || pixels >= pictureMaxPixelSize)
                entry.page.picture = entry.page.preview;
        }
    } else if (image) {
        entry.page.picture = std::move(*image);
    }
    emit pageChanged(index);
}

} // namespace zivo

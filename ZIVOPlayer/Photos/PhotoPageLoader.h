// The pictures of the photo viewer's pages: the page shown and its neighbours, each decoded at the
// size the view needs (its preview, quick even for a large photo), and the page shown at full size
// (at most 4096 pixels on the longer side) once a zoom needs more pixels than its preview has. A
// turn decodes the new page's preview alone; its neighbours' start once the view has drawn it, so
// that no other decode competes with the page the user waits for. Pages farther away are dropped,
// and their decodes that have not started never run: paging through any number of photos keeps at
// most three pages and two decodes in memory.
//
// Decodes run off the GUI thread, one at a time for previews and one at a time for full pictures,
// shared by every viewer; results come back on the GUI thread.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <atomic>
#include <map>
#include <memory>
#include <stop_token>

namespace zivo {

class PhotoPageLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int pictureMaxPixelSize = 4096;
    // Pages at most this far from the one shown are kept and decoded ahead.
    static constexpr qint64 reach = 1;

    struct Page {
        // Fitted to the view; the whole photo when it is no larger.
        QImage preview;
        // At full size; null until a zoom asked for it and it was decoded, unless the preview is the whole photo.
        QImage picture;
        // The file holds no picture that can be shown.
        bool failed = false;
    };

    explicit PhotoPageLoader(QObject* parent = nullptr);
    // Decodes still waiting for this loader never start; running ones end unseen.
    ~PhotoPageLoader() override;

    void setPhotos(QList<MediaItem> photos);
    // The longer side, in pixels, of the view the previews are fitted to; a size that is not
    // positive (a view not laid out yet) changes nothing.
    void setPreviewPixelSize(int pixels);
    int previewPixelSize() const { return m_previewPixelSize; }

    // Shows the page at `index` (which may lie outside the photos): decodes its preview and drops the
    // pages out of reach. Its neighbours follow once it is drawn, or at once when it has nothing to draw.
    void show(qint64 index);
    // The view has drawn the page at `index` on screen: the neighbours of the page shown are decoded ahead.
    void pageDrawn(qint64 index);
    // Decodes the page shown at full size, once its preview is there and unless it already holds the whole photo.
    void loadPicture();

    // The page's pictures; null while its first decode runs or when it is out of reach.
    const Page* page(qint64 index) const;

    // Decodes asked for whose results have not come back yet, and decodes that ran (those of pages
    // dropped before their turn never run).
    int decodesInFlight() const { return m_inFlight; }
    int decodesRun() const { return m_decodesRun->load(); }

signals:
    void pageChanged(qint64 index);

private:
    enum class Stage { preview, picture };

    struct Entry {
        Page page;
        quint64 serial = 0;
        bool previewDone = false;
        bool pictureRequested = false;
        std::stop_source stop;
    };

    bool contains(qint64 index) const { return index >= 0 && index < m_photos.size(); }
    void requestPreview(qint64 index);
    void requestNeighbours();
    void requestPicture(qint64 index);
    void decode(qint64 index, Entry& entry, Stage stage);
    // `pixels`: the size the decode was bounded to.
    void finished(qint64 index, quint64 serial, Stage stage, int pixels, std::optional<QImage> image);

    QList<MediaItem> m_photos;
    int m_previewPixelSize = 2048;
    qint64 m_index = -1;
    std::map<qint64, Entry> m_entries;
    quint64 m_serial = 0;
    int m_inFlight = 0;
    std::shared_ptr<std::atomic<int>> m_decodesRun = std::make_shared<std::atomic<int>>(0);
};

} // namespace zivo

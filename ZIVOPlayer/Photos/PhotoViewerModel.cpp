/*
 * Exposes the photo at one index of a list, with its title, state and images, and leaves the
 * decoding to a PhotoPageLoader. A new list or index leads to load(), which has the loader show
 * the page; the getters look the page up at each read, so pageChanged() is what tells a view to
 * read again.
 */
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"

namespace zivo {

PhotoViewerModel::PhotoViewerModel(QObject* parent) : QObject(parent)
{
    connect(&m_loader, &PhotoPageLoader::pageChanged, this, [this](qint64 index) {
        // The loader reports its neighbour pages too; those change nothing that is shown here.
        if (index == m_index)
            emit pageChanged();
    });
}

void PhotoViewerModel::setPhotos(const QList<MediaItem>& photos)
{
    m_photos = photos;
    m_loader.setPhotos(photos);
    emit pagingChanged();
    load();
}

void PhotoViewerModel::setIndex(qint64 index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit pagingChanged();
    load();
}

QString PhotoViewerModel::title() const
{
    return hasPage() ? m_photos[m_index].shownTitle() : QString();
}

PhotoViewerModel::PageState PhotoViewerModel::pageState() const
{
    const PhotoPageLoader::Page* shown = page();
    if (!shown)
        return Loading;
    return shown->failed ? Failed : Shown;
}

QImage PhotoViewerModel::preview() const
{
    const PhotoPageLoader::Page* shown = page();
    return shown ? shown->preview : QImage();
}

QImage PhotoViewerModel::picture() const
{
    const PhotoPageLoader::Page* shown = page();
    return shown ? shown->picture : QImage();
}

void PhotoViewerModel::setPreviewPixelSize(int pixels)
{
    if (pixels == previewPixelSize())
        return;
    m_loader.setPreviewPixelSize(pixels);
    emit previewPixelSizeChanged();
}

void PhotoViewerModel::previous()
{
    if (canGoBack())
        setIndex(m_index - 1);
}

void PhotoViewerModel::next()
{
    if (canGoForward())
        setIndex(m_index + 1);
}

void PhotoViewerModel::pageDrawn(PhotoPicture* picture)
{
    const PhotoPageLoader::Page* current = page();
    if (!current || !picture || picture->shownOnScreen().isNull())
        return;
    // A frame of the page left behind says nothing of this one.
    const qint64 shown = picture->shownOnScreen().cacheKey();
    // `shown` is not the key of a null image, so a picture not decoded yet cannot match by
    // accident.
    if (shown == current->preview.cacheKey() || shown == current->picture.cacheKey())
        m_loader.pageDrawn(m_index);
}

void PhotoViewerModel::loadPicture()
{
    m_loader.loadPicture();
}

void PhotoViewerModel::classBegin()
{
    // Until componentComplete(), load() does nothing, so properties set one after another do not
    // start decodes for a half-configured model.
    m_complete = false;
}

void PhotoViewerModel::componentComplete()
{
    m_complete = true;
    load();
}

void PhotoViewerModel::load()
{
    if (!m_complete)
        return;
    m_loader.show(m_index);
    // Emitted even if the loader already holds the page, since a neighbour decoded ahead brings no
    // further signal from it.
    emit pageChanged();
}

} // namespace zivo

// The photo viewer's state: the photos of one request, the page shown (paged one at a time by the
// chevrons or the arrow keys, with no wrap-around) and that page's pictures, loaded by a
// PhotoPageLoader. Paging never writes back to the request.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Photos/PhotoPageLoader.h"
#include "ZIVOPlayer/Photos/PhotoPicture.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class PhotoViewerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QList<zivo::MediaItem> photos READ photos WRITE setPhotos NOTIFY pagingChanged)
    Q_PROPERTY(qint64 index READ index WRITE setIndex NOTIFY pagingChanged)
    Q_PROPERTY(qint64 count READ count NOTIFY pagingChanged)
    // Whether `index` lies inside the photos: only then is there a page, a title and a counter.
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY pagingChanged)
    Q_PROPERTY(QString title READ title NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pagingChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pagingChanged)
    Q_PROPERTY(PageState pageState READ pageState NOTIFY pageChanged)
    Q_PROPERTY(QImage preview READ preview NOTIFY pageChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pageChanged)
    // The longer side of the view in pixels, which previews are fitted to.
    Q_PROPERTY(int previewPixelSize READ previewPixelSize WRITE setPreviewPixelSize NOTIFY previewPixelSizeChanged)

public:
    enum PageState { Loading, Shown, Failed };
    Q_ENUM(PageState)

    explicit PhotoViewerModel(QObject* parent = nullptr);

    const QList<MediaItem>& photos() const { return m_photos; }
    void setPhotos(const QList<MediaItem>& photos);
    qint64 index() const { return m_index; }
    void setIndex(qint64 index);
    qint64 count() const { return m_photos.size(); }
    bool hasPage() const { return m_index >= 0 && m_index < count(); }
    // The photo's name without its extension, as it stands.
    QString title() const;
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index < count() - 1; }

    PageState pageState() const;
    QImage preview() const;
    QImage picture() const;
    int previewPixelSize() const { return m_loader.previewPixelSize(); }
    void setPreviewPixelSize(int pixels);

    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // A frame on screen shows what `picture` holds. When that is the page's, its neighbours are decoded ahead.
    Q_INVOKABLE void pageDrawn(zivo::PhotoPicture* picture);
    // A zoom needs more pixels than the preview has: the page is decoded at full size.
    Q_INVOKABLE void loadPicture();

    const PhotoPageLoader& loader() const { return m_loader; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void pagingChanged();
    void pageChanged();
    void previewPixelSizeChanged();

private:
    const PhotoPageLoader::Page* page() const { return m_loader.page(m_index); }
    // Loads what the page shown needs, once the object is complete.
    void load();

    QList<MediaItem> m_photos;
    qint64 m_index = 0;
    PhotoPageLoader m_loader;
    // False while QML still sets the first properties.
    bool m_complete = true;
};

} // namespace zivo

// The QML modules of the windows and of every layer under them, linked statically (zivo_appplugin): a
// program that loads the windows includes this in one of its files.
#pragma once

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZIVOPlayerPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_StorePlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_ImagingPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_AudioPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_VideoPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_PhotosPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_StylePlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(ZIVOPlayer_ScreensPlugin)

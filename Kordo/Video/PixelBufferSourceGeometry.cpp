#include "Kordo/Video/PixelBufferSourceGeometry.h"

namespace kordo {

bool PixelBufferSourceGeometry::isValid() const
{
    return codedWidth != 0 && codedHeight != 0 && visibleWidth != 0 && visibleHeight != 0 && xOffset <= codedWidth
        && visibleWidth <= codedWidth - xOffset && yOffset <= codedHeight && visibleHeight <= codedHeight - yOffset
        && sarNumerator != 0 && sarDenominator != 0 && sourceOrientationRawValue < 8;
}

PixelBufferSourceGeometry PixelBufferSourceGeometry::from(const libvlc_video_source_geometry_t& record)
{
    return {record.width,    record.height,  record.visible_width, record.visible_height, record.x_offset,
            record.y_offset, record.sar_num, record.sar_den,       record.orientation};
}

} // namespace kordo

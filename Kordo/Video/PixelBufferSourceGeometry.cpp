/*
 * Converts between the geometry value and the engine's record, and leaves the validity test to the
 * engine shim.
 */
#include "Kordo/Video/PixelBufferSourceGeometry.h"

#include "engine-shim/shim_video_geometry.h"

namespace kordo {

bool PixelBufferSourceGeometry::isValid() const
{
    const libvlc_video_source_geometry_t geometry = record();
    return shim_video_geometry_is_valid(&geometry);
}

PixelBufferSourceGeometry PixelBufferSourceGeometry::from(const libvlc_video_source_geometry_t& record)
{
    // Both conversions fill their result by position, so the order here must follow the field
    // declarations; swapping two entries would still compile.
    return {record.width,    record.height,  record.visible_width, record.visible_height, record.x_offset,
            record.y_offset, record.sar_num, record.sar_den,       record.orientation};
}

libvlc_video_source_geometry_t PixelBufferSourceGeometry::record() const
{
    return {codedWidth, codedHeight, visibleWidth, visibleHeight, xOffset, yOffset, sarNumerator, sarDenominator, sourceOrientationRawValue};
}

} // namespace kordo

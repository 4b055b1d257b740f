/*
 * Folds the four angles into one hash in a fixed order, normalising zero first so that agreement
 * with equality does not rest on the library's float hash.
 */
#include "Kordo/Base/Viewpoint.h"

#include "Kordo/Base/HashCombine.h"

namespace {

std::size_t hashAngle(float value)
{
    return std::hash<float>{}(value == 0 ? 0.0F : value);
}

} // namespace

std::size_t std::hash<kordo::Viewpoint>::operator()(const kordo::Viewpoint& viewpoint) const noexcept
{
    std::size_t seed = hashAngle(viewpoint.yaw);
    seed = kordo::hashCombine(seed, hashAngle(viewpoint.pitch));
    seed = kordo::hashCombine(seed, hashAngle(viewpoint.roll));
    return kordo::hashCombine(seed, hashAngle(viewpoint.fieldOfView));
}

// The last-read record kept by frame reception.
#ifndef BRENNIC_LINK_FRAME_RECEPTION_H
#define BRENNIC_LINK_FRAME_RECEPTION_H

#include <cstddef>
#include <cstdint>

namespace brennic {

const std::uint8_t* LastReadBytes();
std::size_t LastReadLength();

}  // namespace brennic

#endif

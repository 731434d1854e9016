// The few messages and addresses that every party on the bus knows without
// a profile: discovery, the software version, the host and the broadcast.
#ifndef BRENNIC_CODEC_BUS_MESSAGES_H
#define BRENNIC_CODEC_BUS_MESSAGES_H

#include <cstdint>

namespace brennic {

constexpr std::uint8_t kDiscoveryRequest = 0x40;
constexpr std::uint8_t kNodeAnnouncement = 0x60;
constexpr std::uint8_t kVersionQuery = 0x70;
constexpr std::uint8_t kVersionReply = 0x71;
// A version reply carries its number, letter and index up to byte 13.
constexpr unsigned kVersionReplyMinLength = 16;
constexpr std::uint32_t kHostAddress = 0xFFFFFE;
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFF;
// Destination of a group request, whose source address is the group index.
constexpr std::uint32_t kGroupAddress = 0x000000;

}  // namespace brennic

#endif

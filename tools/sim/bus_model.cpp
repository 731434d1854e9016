/*
 * Models a bus of nodes. WireFrame builds frames in wire form, and the helpers derive damaged,
 * readdressed or altered copies of them. WireStreamParser gathers received bytes and hands back
 * each frame whose length byte and big-endian 16-bit sum agree, passing every other byte out as
 * skipped. BusModel answers a logical frame: the newest matching catch-all rule answers alone, and
 * otherwise every addressed node gives its own reply, readdressed before it is returned.
 */
#include "bus_model.h"

#include "codec/frame.h"

#include <algorithm>

namespace brennic::peer {
namespace {

// Little-endian 24-bit address: bytes 01 02 03 give 0x030201.
std::uint32_t Address24(const Bytes& frame, std::size_t first) {
    return frame[first] | (frame[first + 1] << 8) | (static_cast<std::uint32_t>(frame[first + 2]) << 16);
}

// The checksum of a wire frame placed again after its bytes changed.
Bytes WithChecksum(Bytes wire) {
    // Sums every byte except the last two and stores the low 16 bits big-endian in those two.
    // Callers first check for at least kMinFrameLength bytes, so both slots exist.
    unsigned sum = 0;
    for (std::size_t i = 0; i + 2 < wire.size(); ++i) sum += wire[i];
    wire[wire.size() - 2] = static_cast<std::uint8_t>(sum >> 8);
    wire[wire.size() - 1] = static_cast<std::uint8_t>(sum);
    return wire;
}

}  // namespace

// ---- Frames ----------------------------------------------------------------

Bytes WireFrame(std::uint8_t msg, std::uint8_t sourceNodeType, std::uint32_t sourceAddress,
                std::uint32_t destinationAddress, const Bytes& parameters) {
    std::uint8_t frame[kFrameRecordSize] = {};
    std::uint8_t area[kMaxParameterBytes] = {};
    // Parameter bytes beyond kMaxParameterBytes are dropped, and each kept byte adds one to the
    // length above kMinFrameLength.
    const std::size_t count = std::min(parameters.size(), kMaxParameterBytes);
    std::copy_n(parameters.begin(), count, area);
    const unsigned length = static_cast<unsigned>(kMinFrameLength + count);
    BuildHeaderFrame(frame, msg, length, 0, 0, 0, sourceNodeType, sourceAddress, destinationAddress, area);
    InvertFrameBody(frame, length);
    return Bytes(frame, frame + length);
}

Bytes FlipBody(Bytes frame) {
    InvertFrameBody(frame.data(), frame.size());
    return frame;
}

Bytes NodeAnnouncement(std::uint32_t address, std::uint8_t nodeType) {
    return WireFrame(kNodeAnnouncement, nodeType, address, kHostAddress);
}

Bytes VersionReply(std::uint32_t address, std::uint32_t number, char letter, std::uint8_t index, unsigned length) {
    Bytes parameters {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                      static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(letter), index};
    const unsigned clamped = std::clamp(length, static_cast<unsigned>(kMinFrameLength),
                                        static_cast<unsigned>(kFrameRecordSize));
    // Cuts or zero-pads the five bytes to the clamped length minus kMinFrameLength, so a length of
    // kMinFrameLength + 3 carries only the version number.
    parameters.resize(clamped - kMinFrameLength, 0);
    return WireFrame(kVersionReply, 0, address, kHostAddress, parameters);
}

Bytes CorruptByte(Bytes frame, std::size_t index) {
    // Flips bit 4 without updating the checksum, so the byte sum moves by 16. An index past the
    // end leaves the frame as it was.
    if (index < frame.size()) frame[index] ^= 0x10;
    return frame;
}

bool IsAddressedTo(std::uint32_t address, std::optional<std::uint32_t> group, std::uint32_t destination,
                   std::uint32_t source) {
    if (destination == kBroadcastAddress) return true;
    // A group-addressed frame reaches a node only when the node's group index equals the frame's
    // source field, and a node in no group never matches.
    if (destination == kGroupAddress) return group && *group == source;
    return destination == address;
}

Bytes Readdressed(Bytes wire, std::uint32_t destination) {
    if (wire.size() < kMinFrameLength) return wire;
    // Writes destination bytes 6 to 8 inverted and least significant first, then recomputes the
    // checksum so the frame still parses.
    for (int i = 0; i < 3; ++i) wire[6 + i] = static_cast<std::uint8_t>(~(destination >> (8 * i)));
    return WithChecksum(std::move(wire));
}

Bytes ChangedEcho(Bytes wire) {
    if (wire.size() < kMinFrameLength) return wire;
    // Flips the low bit of byte 8 and recomputes the checksum, so the echo parses as a good frame
    // but differs from what was sent.
    wire[8] ^= 0x01;
    return WithChecksum(std::move(wire));
}

// ---- Parser ----------------------------------------------------------------

void WireStreamParser::Feed(const std::uint8_t* bytes, std::size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
}

std::optional<Bytes> WireStreamParser::Next(Bytes& skipped) {
    while (pending_.size() >= 2) {
        const unsigned length = static_cast<std::uint8_t>(~pending_[1]) & 0x1Fu;
        if (length >= kMinFrameLength) {
            // A plausible length with too few bytes waits for more, even if the bytes are noise;
            // NextGivingUp settles that at the end of the stream.
            if (pending_.size() < length) return std::nullopt;
            unsigned sum = 0;
            for (unsigned i = 0; i + 2 < length; ++i) sum += pending_[i];
            if ((sum & 0xFFFFu) == pending_[length - 2] * 256u + pending_[length - 1]) {
                Bytes frame(pending_.begin(), pending_.begin() + length);
                pending_.erase(pending_.begin(), pending_.begin() + length);
                return frame;
            }
        }
        // Only one byte is skipped, so a frame that starts inside the rejected bytes is still
        // found.
        skipped.push_back(pending_.front());
        pending_.erase(pending_.begin());
    }
    return std::nullopt;
}

std::optional<Bytes> WireStreamParser::NextGivingUp(Bytes& skipped) {
    while (!pending_.empty()) {
        if (auto frame = Next(skipped)) return frame;
        // Next returned nothing with bytes left, so it is waiting for a length that will never
        // arrive. Dropping the first byte lets the later bytes be tried, and every unparsed byte
        // ends up in skipped.
        if (pending_.empty()) break;
        skipped.push_back(pending_.front());
        pending_.erase(pending_.begin());
    }
    return std::nullopt;
}

// ---- Node model ------------------------------------------------------------

void BusModel::Answer(std::uint8_t msg, Reply reply, std::optional<std::uint32_t> destination) {
    rules_.push_back(Rule {msg, destination, std::move(reply)});
}

void BusModel::NodeAnswer(std::uint32_t address, std::uint8_t msg, Reply reply) {
    nodeRules_.push_back(NodeRule {address, msg, std::move(reply)});
}

void BusModel::JoinGroup(std::uint32_t address, std::uint32_t groupIndex) {
    groups_.emplace_back(address, groupIndex);
}

std::optional<Reply> BusModel::OwnAnswer(const Node& node, std::uint8_t msg) const {
    for (auto rule = nodeRules_.rbegin(); rule != nodeRules_.rend(); ++rule) {
        if (rule->address == node.address && rule->msg == msg) return rule->reply;
    }
    if (msg == kDiscoveryRequest) return Reply {NodeAnnouncement(node.address, node.type)};
    if (msg == kVersionQuery && node.answersVersion) {
        return Reply {VersionReply(node.address, node.versionNumber, node.versionLetter, node.versionIndex)};
    }
    return std::nullopt;
}

std::vector<Reply> BusModel::Respond(const Bytes& logicalFrame) const {
    if (logicalFrame.size() < kMinFrameLength) return {};
    const std::uint8_t msg = logicalFrame[0];
    const std::uint32_t source = Address24(logicalFrame, 3);
    const std::uint32_t destination = Address24(logicalFrame, 6);
    // Newest rule first, so a later Answer overrides an earlier one. Its single reply is returned
    // as given, without readdressing.
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
        if (rule->msg == msg && (!rule->destination || *rule->destination == destination)) return {rule->reply};
    }
    // Group requests are answered to the host, and all others to their sender.
    const std::uint32_t replyTo = destination == kGroupAddress ? kHostAddress : source;
    std::vector<Reply> replies;
    for (const Node& node : nodes_) {
        std::optional<std::uint32_t> group;
        // When a node has joined several groups, the last JoinGroup counts.
        for (const auto& [address, index] : groups_) {
            if (address == node.address) group = index;
        }
        if (!IsAddressedTo(node.address, group, destination, source)) continue;
        if (std::optional<Reply> reply = OwnAnswer(node, msg)) {
            reply->bytes = Readdressed(std::move(reply->bytes), replyTo);
            replies.push_back(std::move(*reply));
        }
    }
    return replies;
}

}  // namespace brennic::peer

// The peer is the yardstick of the link tests: its frames must be the
// system's own wire form, and it must find frames behind stray bytes.
#include <gtest/gtest.h>

#include "bus_peer.h"

namespace brennic::peer {
namespace {

TEST(BusPeerFrames, WireFrameIsTheBusWireForm) {
    // Message 0x40 from 000001 to 000002, no parameters.
    const Bytes expected {0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9};
    EXPECT_EQ(expected, WireFrame(0x40, 0, 0x000001, 0x000002));
    const Bytes reply = FlipBody(VersionReply(0x563412, 12345, 'A', 5));
    ASSERT_EQ(16u, reply.size());
    EXPECT_EQ((Bytes {0x71, 0x10, 0x00, 0x12, 0x34, 0x56, 0xFE, 0xFF, 0xFF, 0x39, 0x30, 0x00, 'A', 5}),
              Bytes(reply.begin(), reply.begin() + 14));
}

TEST(BusPeerParser, FindsFramesBehindStrayBytes) {
    const Bytes first = WireFrame(0x40, 0, 0xFFFFFE, 0xFFFFFF);
    const Bytes second = WireFrame(0x60, 2, 0x000001, 0xFFFFFE);
    Bytes stream {0x41};  // the echo probe
    stream.insert(stream.end(), first.begin(), first.end());
    stream.push_back(0x00);  // noise
    stream.insert(stream.end(), second.begin(), second.end());
    WireStreamParser parser;
    parser.Feed(stream.data(), stream.size());
    Bytes skipped;
    EXPECT_EQ(first, parser.Next(skipped));
    EXPECT_EQ(second, parser.Next(skipped));
    EXPECT_FALSE(parser.Next(skipped));
    EXPECT_EQ((Bytes {0x41, 0x00}), skipped);
}

TEST(BusPeerParser, GivesUpAStrayByteThatLooksLikeALongFrame) {
    // Behind the probe, the first byte of a 0x70 frame reads as length 16:
    // only giving up the probe lets the 11-byte frame through.
    const Bytes frame = WireFrame(0x70, 0, 0xFFFFFE, 0x000001);
    Bytes stream {0x41};
    stream.insert(stream.end(), frame.begin(), frame.end());
    WireStreamParser parser;
    parser.Feed(stream.data(), stream.size());
    Bytes skipped;
    EXPECT_FALSE(parser.Next(skipped));
    EXPECT_EQ(frame, parser.NextGivingUp(skipped));
    EXPECT_FALSE(parser.HasPending());
}

TEST(BusPeerModel, AnswersDiscoveryAndVersionQueries) {
    BusModel model;
    model.AddNode({0x000001, 2, true, 7, 'B', 1});
    model.AddNode({0x000002, 3, false});
    const auto announcements = model.Respond(FlipBody(WireFrame(kDiscoveryRequest, 0, kHostAddress, 0xFFFFFF)));
    ASSERT_EQ(2u, announcements.size());
    EXPECT_EQ(NodeAnnouncement(0x000002, 3), announcements[1].bytes);
    EXPECT_EQ(1u, model.Respond(FlipBody(WireFrame(kVersionQuery, 0, kHostAddress, 0x000001))).size());
    EXPECT_TRUE(model.Respond(FlipBody(WireFrame(kVersionQuery, 0, kHostAddress, 0x000002))).empty());
    model.Answer(kVersionQuery, {Bytes {1, 2, 3}}, 0x000002);
    const auto answered = model.Respond(FlipBody(WireFrame(kVersionQuery, 0, kHostAddress, 0x000002)));
    ASSERT_EQ(1u, answered.size());
    EXPECT_EQ((Bytes {1, 2, 3}), answered[0].bytes);
}

}  // namespace
}  // namespace brennic::peer

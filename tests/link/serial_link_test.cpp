// Opening, closing and draining the port, the echo probe, and the faults of
// a real line: a port held elsewhere, a missing device, an unplugged adapter.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "link/frame_reception.h"
#include "link/serial_link.h"
#include "link/serial_port.h"
#include "link/serial_ports_sysfs.h"
#include "link_test_support.h"

namespace brennic::test {
namespace {

using peer::Bytes;
using peer::Echo;

// The count includes ".", ".." and the descriptor that opendir itself holds. These are the same on
// every call, so only differences between two counts are compared.
std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) ++count;
        closedir(folder);
    }
    return count;
}

// Another program's hold on a device: an open descriptor with the lock.
class OtherOpener {
public:
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY stops the device from
    // becoming the process's controlling terminal.
    explicit OtherOpener(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~OtherOpener() {
        if (fd_ >= 0) close(fd_);
    }
    // The lock attempt does not block and fails while the library holds an exclusive lock on the
    // device. A lock that succeeds stays held until the destructor closes fd_.
    bool Locked() const { return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

// The temporary opener closes at the end of the expression, which releases any lock it took, so
// probing leaves the device free.
bool LockableByOthers(const std::string& path) { return OtherOpener(path).Locked(); }

class SerialLinkTest : public PeerTest {};

// Each case pairs an adapter behaviour with whether the library should then expect echo, and names
// the test instance.
struct EchoCase {
    Echo echo;
    bool expected;
    const char* name;
};

class EchoProbeTest : public PeerTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoProbeTest, OpenConfiguresTheLineAndProbesForEcho) {
    OpenPeer(GetParam().echo);
    EXPECT_EQ(GetParam().expected, LinkEchoExpected());
    EXPECT_FALSE(LinkVirtualMode());
    // Only the single probe byte 0x41 reaches the peer after open, with no frame around it.
    EXPECT_EQ(Bytes {0x41}, bus->Received()) << "the probe goes out once, unframed";
    termios line {};
    ASSERT_TRUE(bus->LineSettings(line));
    // The line must be 4800 baud with 8 data bits, one stop bit, no hardware or software flow
    // control, no parity check, raw input, and reads that need at least one byte.
    EXPECT_EQ(B4800, cfgetospeed(&line));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), line.c_cflag & CSIZE);
    EXPECT_EQ(0u, line.c_cflag & (CRTSCTS | CSTOPB));
    EXPECT_EQ(0u, line.c_iflag & (IXON | IXOFF | INPCK));
    EXPECT_EQ(0u, line.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(1, line.c_cc[VMIN]);
    EXPECT_FALSE(LockableByOthers(bus->DevicePath())) << "the port is held exclusively";
}

INSTANTIATE_TEST_SUITE_P(Adapters, EchoProbeTest,
                         ::testing::Values(EchoCase {Echo::kExact, true, "Echoing"},
                                           EchoCase {Echo::kNone, false, "Silent"},
                                           EchoCase {Echo::kChanged, false, "ChangingTheByte"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SerialLinkTest, TestNameSetsVirtualModeAndChangesNothingElse) {
    OpenPeer(Echo::kExact);
    EXPECT_EQ(1, BRENNIC_Open("TEST"));
    EXPECT_TRUE(LinkVirtualMode());
    EXPECT_TRUE(LinkEchoExpected());
    const std::uint8_t byte = 0x5A;
    EXPECT_EQ(1u, LinkWrite(&byte, 1)) << "the port stays open";
    // Two bytes are expected: the probe 0x41 from OpenPeer and then 0x5A. This shows "TEST"
    // neither reopened the port nor probed again.
    ASSERT_TRUE(bus->WaitForBytes(2, 1000));
    EXPECT_EQ((Bytes {0x41, 0x5A}), bus->Received()) << "no probe for TEST";
    // Any other name ends virtual mode; lower case is such a name.
    EXPECT_EQ(0, BRENNIC_Open("test"));
    EXPECT_FALSE(LinkVirtualMode());
}

TEST_F(SerialLinkTest, MissingDeviceFailsClosesTheEarlierPortAndClearsEcho) {
    OpenPeer(Echo::kExact);
    ASSERT_TRUE(LinkEchoExpected());
    const Stopwatch watch;
    EXPECT_EQ(0, BRENNIC_Open("ttyBrennicMissing"));
    // The failed open must return within kSlackMs, since with no device the echo probe has nothing
    // to wait for.
    EXPECT_LT(watch.WallMs(), kSlackMs) << "no port: the probe transfers nothing";
    EXPECT_FALSE(LinkEchoExpected());
    // The bare name is looked up under /dev, and the error text names the full path.
    EXPECT_NE(std::string::npos, LinkLastErrorText().find("/dev/ttyBrennicMissing")) << LinkLastErrorText();
    // The failed open already closed the earlier port, so close finds nothing to close and returns
    // 0. The device is then lockable by others.
    EXPECT_EQ(0, BRENNIC_Close());
    EXPECT_TRUE(LockableByOthers(bus->DevicePath()));
    // A null name is refused with 0.
    EXPECT_EQ(0, BRENNIC_Open(nullptr));
}

TEST_F(SerialLinkTest, OpenWhileOpenReleasesTheEarlierPort) {
    OpenPeer(Echo::kExact);
    peer::BusPeer second(Echo::kExact);
    ASSERT_TRUE(second.Ready());
    EXPECT_EQ(1, BRENNIC_Open(second.DevicePath().c_str()));
    // Opening a second port releases the first one's lock, and the second is now held exclusively.
    EXPECT_TRUE(LockableByOthers(bus->DevicePath()));
    EXPECT_FALSE(LockableByOthers(second.DevicePath()));
    const std::uint8_t byte = 0x33;
    EXPECT_EQ(1u, LinkWrite(&byte, 1));
    // Two bytes on the second port are its own probe plus 0x33, while the first port saw only its
    // probe.
    ASSERT_TRUE(second.WaitForBytes(2, 1000));
    EXPECT_EQ(Bytes {0x41}, bus->Received()) << "nothing more reaches the first port";
    EXPECT_EQ(1, BRENNIC_Close());
    EXPECT_EQ(0, BRENNIC_Close());
}

TEST_F(SerialLinkTest, PortHeldElsewhereIsRefusedWithoutLeakingADescriptor) {
    // The peer is created directly instead of through OpenPeer, so the library has not opened it
    // yet.
    bus = std::make_unique<peer::BusPeer>(Echo::kExact);
    ASSERT_TRUE(bus->Ready());
    {
        OtherOpener holder(bus->DevicePath());
        ASSERT_TRUE(holder.Locked());
        const std::size_t before = OpenDescriptorCount();
        EXPECT_EQ(0, BRENNIC_Open(bus->DevicePath().c_str()));
        // The descriptor count is taken while the holder is open. An equal count afterwards shows
        // the refused open kept no descriptor.
        EXPECT_EQ(before, OpenDescriptorCount());
        EXPECT_NE(std::string::npos, LinkLastErrorText().find(bus->DevicePath())) << LinkLastErrorText();
        EXPECT_FALSE(LinkEchoExpected());
        EXPECT_TRUE(bus->Received().empty()) << "a held port is not touched";
    }
    // Leaving the block closed the holder's descriptor and its lock, so the same open now
    // succeeds.
    EXPECT_EQ(1, BRENNIC_Open(bus->DevicePath().c_str())) << "free again once the holder is gone";
}

class FailureAfterOpenTest : public PeerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailureAfterOpenTest, LeavesNothingOpen) {
    // Devices that open but are no serial line fail once opened.
    std::string path = "/dev/null";
    if (GetParam()) {
        char name[] = "/tmp/brennic-link-XXXXXX";
        // mkstemp replaces the XXXXXX with a unique suffix and creates the file. Its descriptor is
        // closed at once because only the path is needed.
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    OpenPeer(Echo::kExact);
    const std::size_t before = OpenDescriptorCount();
    EXPECT_EQ(0, BRENNIC_Open(path.c_str()));
    // The count taken before includes the peer port the library had open. One fewer afterwards
    // means that port was closed and the new device was not kept.
    EXPECT_EQ(before - 1, OpenDescriptorCount()) << "the earlier port closed, the new device not kept";
    EXPECT_FALSE(LinkEchoExpected());
    const std::uint8_t byte = 0x41;
    EXPECT_EQ(0u, LinkWrite(&byte, 1));
    EXPECT_EQ(0, BRENNIC_Close());
    EXPECT_NE(std::string::npos, LinkLastErrorText().find(path));
    if (GetParam()) unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Devices, FailureAfterOpenTest, ::testing::Bool(),
                         [](const auto& instance) { return instance.param ? "RegularFile" : "DevNull"; });

TEST_F(SerialLinkTest, CloseReportsWhetherAPortWasOpen) {
    // No port has been opened yet, so close returns 0.
    EXPECT_EQ(0, BRENNIC_Close());
    OpenPeer(Echo::kExact);
    EXPECT_EQ(1, BRENNIC_Open("TEST"));
    EXPECT_EQ(1, BRENNIC_Close());
    EXPECT_EQ(0, BRENNIC_Close());
    // Close releases the port but leaves virtual mode and the echo flag as they were.
    EXPECT_TRUE(LinkVirtualMode()) << "close leaves the switches alone";
    EXPECT_TRUE(LinkEchoExpected());
    EXPECT_TRUE(LockableByOthers(bus->DevicePath()));
}

TEST_F(SerialLinkTest, TransfersOfNothingOrWithoutPortReturnAtOnce) {
    std::uint8_t byte = 0x41;
    const Stopwatch idle;
    // With no port open, write, read and purge return 0 without waiting, all within kSlackMs.
    EXPECT_EQ(0u, LinkWrite(&byte, 1));
    EXPECT_EQ(0u, LinkRead(&byte, 1));
    EXPECT_EQ(0, BRENNIC_PurgeReceptionBuffer());
    EXPECT_LT(idle.WallMs(), kSlackMs);
    OpenPeer(Echo::kExact);
    const Stopwatch open;
    // Zero-length transfers on an open port also return at once and put nothing on the line beyond
    // the probe.
    EXPECT_EQ(0u, LinkWrite(&byte, 0));
    EXPECT_EQ(0u, LinkRead(&byte, 0));
    EXPECT_LT(open.WallMs(), kSlackMs);
    EXPECT_EQ(Bytes {0x41}, bus->Received());
}

TEST_F(SerialLinkTest, PurgeDiscardsPendingInput) {
    OpenPeer(Echo::kExact);
    bus->Send(peer::WireFrame(0x60, 2, 0x000001, 0xFFFFFE));
    ASSERT_TRUE(bus->WaitUntilSent(1000));
    const Stopwatch watch;
    EXPECT_EQ(0, BRENNIC_PurgeReceptionBuffer());
    // Taking at least one read timeout shows the purge keeps reading until the line has been quiet
    // that long.
    EXPECT_GE(watch.WallMs(), kReadTimeoutMsD);
    std::uint8_t byte = 0;
    // The pending frame was discarded, so a later read finds nothing.
    EXPECT_EQ(0u, LinkRead(&byte, 1));
}

TEST_F(SerialLinkTest, PurgeEndsOnALineThatNeverFallsSilent) {
    OpenPeer(Echo::kExact);
    bus->StartNoise();
    const Stopwatch watch;
    EXPECT_EQ(0, BRENNIC_PurgeReceptionBuffer());
    bus->StopNoise();
    // Against constant noise the purge stops at kDrainLimitMs. The one-millisecond margin below it
    // allows for timer rounding.
    EXPECT_GE(watch.WallMs(), kDrainLimitMs - 1.0);
    EXPECT_LT(watch.WallMs(), kDrainLimitMs + kSlackMs);
}

TEST_F(SerialLinkTest, HangUpMidReadEndsEveryTransferAtOnce) {
    OpenPeer(Echo::kExact);
    const Bytes wire = peer::WireFrame(0x71, 1, 0x000001, 0xFFFFFE, Bytes(5, 0x20));
    // Only the first six bytes of the frame are sent, so the read is still waiting for the rest
    // when the peer hangs up 50 later.
    bus->Send(Bytes(wire.begin(), wire.begin() + 6));
    bus->HangUpAfter(50);
    std::uint8_t frame[31] = {};
    const Stopwatch watch;
    EXPECT_FALSE(BRENNIC_ReadFrameRaw(frame));
    // The read must end at least 50 ms before the read timeout, so it is the hang-up that ends it.
    EXPECT_LT(watch.WallMs(), kReadTimeoutMsD - 50.0) << "the hang-up, not the deadline, ends the read";
    EXPECT_EQ(6u, LastReadLength());
    // Less than 100 ms of CPU time while waiting shows the read was not polling in a loop.
    EXPECT_LT(watch.CpuMs(), 100.0) << "no busy loop around the hang-up";
    EXPECT_NE(std::string::npos, LinkLastErrorText().find("hung up")) << LinkLastErrorText();

    // The unplugged line stays unplugged: nothing waits for a deadline.
    const Stopwatch after;
    // After the hang-up, reads, writes and the purge all fail at once, without waiting for a
    // timeout and with little CPU use.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_EQ(0u, LinkWrite(wire.data(), wire.size()));
    EXPECT_EQ(0, BRENNIC_PurgeReceptionBuffer());
    EXPECT_LT(after.WallMs(), kSlackMs);
    EXPECT_LT(after.CpuMs(), 50.0);
    // The port is still counted as open after the hang-up, so close returns 1.
    EXPECT_EQ(1, BRENNIC_Close());
}

TEST(PortList, SerialDevicesSortedByByteValueThenTest) {
    char root[] = "/tmp/brennic-sysfs-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(root));
    const std::string base = root;
    for (const char* name : {"ttyUSB1", "ttyS10", "ttyACM0", "ttyS2", "tty0", "console"}) {
        const std::string entry = base + "/" + name;
        ASSERT_EQ(0, mkdir(entry.c_str(), 0755));
        // Only the ttyS, ttyU and ttyA entries get a device link, so tty0 and console, which have
        // none, must be left out of the list.
        const bool backedByDevice = std::string(name).rfind("ttyS", 0) == 0 || std::string(name).rfind("ttyU", 0) == 0 ||
                                    std::string(name).rfind("ttyA", 0) == 0;
        if (backedByDevice) {
            ASSERT_EQ(0, symlink("../../devices/x", (entry + "/device").c_str()));
        }
    }
    // The names are sorted by byte value, so ttyS10 comes before ttyS2 because '1' is less than
    // '2'. TEST is always appended last.
    EXPECT_EQ("/dev/ttyACM0,/dev/ttyS10,/dev/ttyS2,/dev/ttyUSB1,TEST",
              PortListText(ListSysfsSerialPorts(base, "/dev")));
    // A sysfs root that does not exist still yields the list "TEST".
    EXPECT_EQ("TEST", PortListText(ListSysfsSerialPorts(base + "/missing", "/dev")));
    const std::string exported = BRENNIC_GetListOfCommPorts();
    // The exported text must equal the library's own listing of this machine's real ports.
    EXPECT_EQ(PortListText(ListSerialPorts()), exported);
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace brennic::test

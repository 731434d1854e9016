#include "profile_index.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "library_path.h"
#include "profile_root_scan.h"
#include "profile_scan.h"

namespace halvard {
namespace {

// A write within one tick of the file system's clock (up to two seconds on
// some) leaves the mtime it found. So a stamp vouches for the contents only
// when the file had been left alone for longer than that before the stamp was
// taken; a file edited just now is parsed again until it has settled.
constexpr std::time_t kSettleSeconds = 2;

bool Settled(const FileStamp& stamp, const timespec& stampedAt) {
    return !stamp.exists || stampedAt.tv_sec - stamp.modified.tv_sec > kSettleSeconds;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

ProfileSummary Summarise(const wxXmlDocument* document) {
    ProfileSummary summary;
    if (document == nullptr) return summary;
    summary.parsed = true;
    const wxXmlNode* root = ProfileRoot(*document);
    if (root == nullptr) return summary;
    summary.isProfile = true;
    summary.application = ProfileApplication(root);
    summary.revision = ProfileRevision(root);
    return summary;
}

// The clock is read before stat (see Settled), and the stamp is taken before
// the parse, so an edit that lands in between shows as a change next time
// rather than passing for the state that was parsed.
brennic::XmlDocumentPtr ProfileIndex::Parse(const wxString& name) {
    const wxString fullName = folder_ + name;
    std::string path = LibraryPath(fullName);
    const timespec stampedAt = WallClockNow();
    const FileStamp stamp = StampFile(path);
    brennic::XmlDocumentPtr document = LoadProfileFile(fullName);
    ++parses_;
    entries_[name] = Entry{std::move(path), stamp, Settled(stamp, stampedAt), Summarise(document.get())};
    return document;
}

const ProfileSummary& ProfileIndex::Scan(const wxString& name) {
    const wxString fullName = folder_ + name;
    std::string path = LibraryPath(fullName);
    const timespec stampedAt = WallClockNow();
    const FileStamp stamp = StampFile(path);
    ProfileSummary summary = ScanProfileRoot(path);
    ++parses_;
    Entry& entry = entries_[name];
    entry = Entry{std::move(path), stamp, Settled(stamp, stampedAt), std::move(summary)};
    return entry.summary;
}

// The start-up scan is one streaming parse a file, each on its own: with
// hundreds of profiles it is the bulk of the start-up, and it shares
// nothing but the list of paths. The toolkit's tree loader, for the rare
// file the streaming parse cannot decide, stays on the calling thread.
void ProfileIndex::ScanAll(const wxArrayString& names) {
    struct Job {
        std::string path;
        timespec stampedAt{};
        FileStamp stamp;
        StreamedRoot streamed;
    };
    std::vector<Job> jobs(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) jobs[i].path = LibraryPath(folder_ + names[i]);
    std::atomic<std::size_t> next{0};
    const auto work = [&jobs, &next] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i].stampedAt = WallClockNow();
            jobs[i].stamp = StampFile(jobs[i].path);
            jobs[i].streamed = StreamProfileRoot(jobs[i].path);
        }
    };
    constexpr std::size_t kFilesPerThread = 16;
    const std::size_t helpers = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()) - 1,
                                                      jobs.size() / kFilesPerThread, 7});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Job& job = jobs[i];
        ProfileSummary summary =
            job.streamed.needsTree ? ScanProfileRoot(job.path) : std::move(job.streamed.summary);
        ++parses_;
        entries_[names[i]] =
            Entry{std::move(job.path), job.stamp, Settled(job.stamp, job.stampedAt), std::move(summary)};
    }
}

const ProfileSummary* ProfileIndex::Remembered(const wxString& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second.summary;
}

const ProfileSummary* ProfileIndex::Unchanged(const wxString& name) {
    const auto found = entries_.find(name);
    if (found == entries_.end() || !found->second.settled) return nullptr;
    if (StampFile(found->second.path) != found->second.stamp) return nullptr;
    return &found->second.summary;
}

const ProfileSummary& ProfileIndex::Current(const wxString& name) {
    if (const ProfileSummary* known = Unchanged(name)) return *known;
    Parse(name);
    return entries_[name].summary;
}

}  // namespace halvard

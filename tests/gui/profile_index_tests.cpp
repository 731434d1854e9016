// Selections re-read only the profiles that changed on disk since they were
// last read, and the dialog behaves exactly as if it had read them all.
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "profile_index.h"
#include "profile_scan.h"

namespace {

namespace fs = std::filesystem;

// Files dated from here on are long settled: only their stamps can tell
// that they changed.
constexpr std::time_t kLongAgo = 1'000'000'000;

// Joins the temporary folder's path with its Profiles subfolder as a std::filesystem path, going
// through UTF-8 so that fs::remove and fs::rename reach the same files the index reads.
fs::path ProfilesOf(const TempProgramFolder& folder) {
    return fs::path(folder.Path().utf8_string()) / "Profiles";
}

// ParseCount counts actual reads of a file, so the test can tell a read from an answer out of
// memory: 3 after the first loop, still 3 after the Current calls, 4 after the re-dated edit, 5
// after the rewrite that was not re-dated.
TEST(ProfileIndexTest, ReadsAgainOnlyFilesThatChangedOrHaveNotSettled) {
    TempProgramFolder folder;
    folder.AddProfile("a.xml", MotorProfile("R1"));
    folder.AddProfile("broken.xml", "<profile application=");
    folder.AddProfile("std.xml", kStandardProfile);
    // The index is rooted at the Profiles folder with a trailing separator; later calls pass bare
    // file names.
    halvard::ProfileIndex index(folder.Path() + wxS("/Profiles/"));
    for (const char* name : {"a.xml", "broken.xml", "std.xml"}) {
        // Dating each file before its first Parse means the summary is taken with a settled stamp,
        // so the Current calls below can answer it without reading again.
        folder.SetProfileTime(name, kLongAgo);
        index.Parse(wxString::FromUTF8(name));
    }
    ASSERT_EQ(index.ParseCount(), 3u);

    const halvard::ProfileSummary& a = index.Current(wxS("a.xml"));
    EXPECT_TRUE(a.parsed);
    EXPECT_TRUE(a.isProfile);
    EXPECT_EQ(a.application, wxS("Motor"));
    EXPECT_EQ(a.revision, wxS("R1"));
    // A file that fails to parse is remembered too: the count at the end of this block stays at 3
    // although broken.xml was asked for again.
    EXPECT_FALSE(index.Current(wxS("broken.xml")).parsed);
    EXPECT_TRUE(index.Current(wxS("std.xml")).parsed);
    // A well-formed file whose root is not an application profile parses but is not a profile.
    EXPECT_FALSE(index.Current(wxS("std.xml")).isProfile);
    EXPECT_EQ(index.ParseCount(), 3u) << "unchanged files were read again";

    // New content dated 60 seconds later: Current must notice the stamp, read once more, and
    // afterwards hold a settled summary that Unchanged hands back.
    folder.AddProfile("a.xml", MotorProfile("R2"));
    folder.SetProfileTime("a.xml", kLongAgo + 60);
    EXPECT_EQ(index.Current(wxS("a.xml")).revision, wxS("R2"));
    EXPECT_EQ(index.ParseCount(), 4u);
    EXPECT_NE(index.Unchanged(wxS("a.xml")), nullptr);

    // Written just now, it could be written again within the same tick of
    // the file system's clock: it is read every time until it settles.
    folder.AddProfile("a.xml", MotorProfile("R3"));
    EXPECT_EQ(index.Current(wxS("a.xml")).revision, wxS("R3"));
    EXPECT_EQ(index.Unchanged(wxS("a.xml")), nullptr);
    EXPECT_EQ(index.ParseCount(), 5u);

    // After the file is gone, Current reports it as not parsed instead of returning the old
    // summary.
    fs::remove(ProfilesOf(folder) / "a.xml");
    EXPECT_FALSE(index.Current(wxS("a.xml")).parsed);
    EXPECT_EQ(index.Unchanged(wxS("never-read.xml")), nullptr);
}

class ProfileCacheTest : public DialogTest {
protected:
    // The trace lines that selecting the application produces.
    std::vector<wxString> LinesOfSelecting(const wxString& application) {
        // The trace length is taken before the selection, so only the lines that selecting adds
        // are returned; the offset is cast because iterator arithmetic takes a signed difference.
        const std::size_t before = trace_->Lines().size();
        OpenApplication(application);
        return {trace_->Lines().begin() + static_cast<std::ptrdiff_t>(before), trace_->Lines().end()};
    }
};

// Exact whole-line match, not a prefix match.
bool Contains(const std::vector<wxString>& lines, const wxString& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each edit must reach the revision list and the node-type label on the next selection, with no
// reopening of the dialog in between.
TEST_F(ProfileCacheTest, EditsOnDiskBetweenSelectionsChangeTheRevisionList) {
    folder_.AddProfile("m.xml", MotorProfile("R1", "node_type=\"1\""));
    // Both profiles start settled, so the first selection can answer from memory and only the
    // edits below force reads.
    folder_.SetProfileTime("m.xml", kLongAgo);
    folder_.SetProfileTime("std.xml", kLongAgo);
    OpenDialog();
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Revisions()->GetCount(), 1u);
    ASSERT_EQ(Revisions()->GetString(0), wxS("R1"));

    struct Edit {
        const char* what;
        const char* revision;
        const char* nodeType;
        std::time_t time;
        bool byRename;
    };
    // "R2" to "R10" grows the file by one byte while keeping the previous edit's mtime; "R11" and
    // "4" have the same length as "R10" and "3", and the mtime repeats too, so the rename case
    // cannot be told apart by size or mtime.
    const Edit edits[] = {
        {"same size, new mtime", "R2", "2", kLongAgo + 60, false},
        {"new size, same mtime", "R10", "3", kLongAgo + 60, false},
        {"another file renamed over it, same size and mtime", "R11", "4", kLongAgo + 60, true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::string content =
            MotorProfile(edit.revision, std::string("node_type=\"") + edit.nodeType + "\"");
        const std::string written = edit.byRename ? "m.new" : "m.xml";
        folder_.AddProfile(written, content);
        folder_.SetProfileTime(written, edit.time);
        // fs::rename replaces the existing m.xml, so the old file is swapped out whole instead of
        // being rewritten in place.
        if (edit.byRename) fs::rename(ProfilesOf(folder_) / written, ProfilesOf(folder_) / "m.xml");

        OpenApplication(wxS("Motor"));
        ASSERT_EQ(Revisions()->GetCount(), 1u);
        EXPECT_EQ(Revisions()->GetString(0), wxString::FromUTF8(edit.revision));
        EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(),
                  wxString::FromUTF8(edit.nodeType));
    }
}

// A profile that stops parsing must drop out of the revision list without disturbing the pages
// already built, then come back once it parses again.
TEST_F(ProfileCacheTest, ProfileThatBreaksIsSkippedAndOneThatIsFixedComesBack) {
    folder_.AddProfile("m.xml", MotorProfile("R1", "", "<Setup/>"));
    folder_.AddProfile("s.xml",
                       "<profile application=\"Shade\" guideline_revision=\"R7\" standard=\"std.xml\"/>");
    for (const char* name : {"m.xml", "s.xml", "std.xml"}) folder_.SetProfileTime(name, kLongAgo);
    OpenDialog();
    OpenApplication(wxS("Shade"));
    ASSERT_EQ(Revisions()->GetCount(), 1u);
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);

    // The root tag lacks its closing "/>", so the file no longer parses; the new stamp makes the
    // next selection notice this.
    folder_.AddProfile("s.xml", "<profile application=\"Shade\" guideline_revision=\"R7\"");
    folder_.SetProfileTime("s.xml", kLongAgo + 60);
    const std::vector<wxString> broken = LinesOfSelecting(wxS("Shade"));
    EXPECT_EQ(Revisions()->GetCount(), 0u);
    EXPECT_EQ(Notebook()->GetPageCount(), 2u) << "the previous choice's pages stay";
    EXPECT_TRUE(Contains(broken, wxS("Problem while opening: s.xml")));
    EXPECT_FALSE(Contains(broken, wxS("Open: s.xml")));

    folder_.AddProfile("s.xml",
                       "<profile application=\"Shade\" guideline_revision=\"R8\" standard=\"std.xml\"/>");
    folder_.SetProfileTime("s.xml", kLongAgo + 120);
    const std::vector<wxString> fixed = LinesOfSelecting(wxS("Shade"));
    ASSERT_EQ(Revisions()->GetCount(), 1u);
    EXPECT_EQ(Revisions()->GetString(0), wxS("R8"));
    // Shade's profile has no message groups of its own, so only the standard page is built, unlike
    // Motor's two.
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
    EXPECT_TRUE(Contains(fixed, wxS("Open: s.xml")));
    EXPECT_FALSE(Contains(fixed, wxS("Problem while opening: s.xml")));
}

// The first selection answers every file from what the start-up scan read;
// the second comes after every file was re-dated, so each is read again.
TEST_F(ProfileCacheTest, TraceIsTheSameWhetherFilesAreRememberedOrReadAgain) {
    // One entry per folder entry, with what the trace must say about it in each of the two passes.
    struct File {
        const char* name;
        const char* content;      // null: a folder
        const char* listedAs;     // the application selection's line: "==> " + application + " R" + revision
        bool selected;            // the revision chosen automatically
    };
    const std::string r1 = MotorProfile("R1");
    const std::string r2 = MotorProfile("R2", "node_type=\"2\"", "<Setup/>");
    const std::string lowerR2 = MotorProfile("r2");
    // Each listed line is "==> Motor R" plus the revision, hence "RR1"; the lower-case "r2" is
    // listed separately and is not the one chosen.
    const File files[] = {
        {"m1.xml", r1.c_str(), "==> Motor RR1", false},
        {"m2.xml", r2.c_str(), "==> Motor RR2", true},
        {"m2b.xml", lowerR2.c_str(), "==> Motor Rr2", false},
        {"other.xml", "<profile application=\"Other\" guideline_revision=\"R2\"/>", nullptr, false},
        {"unnamed.xml", "<profile guideline_revision=\"R2\"/>", nullptr, false},
        {"broken.xml", "<profile application=\"Motor\" guideline_revision=\"R2\"", nullptr, false},
        {"std.xml", kStandardProfile, nullptr, false},
        {"folder.xml", nullptr, nullptr, false},
    };
    for (const File& file : files) {
        if (file.content != nullptr) {
            folder_.AddProfile(file.name, file.content);
        } else {
            folder_.AddProfileFolder(file.name);
        }
        // The folder entry is dated as well, so that re-dating below touches every entry the scan
        // saw.
        folder_.SetProfileTime(file.name, kLongAgo);
    }
    OpenDialog();
    const std::vector<wxString> remembered = LinesOfSelecting(wxS("Motor"));
    // Every stamp moves by 60 seconds, so the second selection reads every file again instead of
    // answering from the start-up scan.
    for (const File& file : files) folder_.SetProfileTime(file.name, kLongAgo + 60);
    const std::vector<wxString> readAgain = LinesOfSelecting(wxS("Motor"));
    EXPECT_EQ(remembered, readAgain);
    EXPECT_EQ(Revisions()->GetStringSelection(), wxS("R2"));
    EXPECT_EQ(Notebook()->GetPageCount(), 2u);

    // Both as the files say, in the order the folder lists them: once for
    // the application, once for the revision chosen with it.
    const wxArrayString order = halvard::ListXmlEntries(folder_.Path() + wxS("/Profiles/")).names;
    std::vector<wxString> expected;
    // The trace walks the folder twice, once for the application selection and once for the
    // revision chosen with it, logging one open line per entry each time.
    for (const bool revisionPass : {false, true}) {
        for (const wxString& name : order) {
            const File* file = nullptr;
            for (const File& candidate : files) {
                if (name == wxString::FromUTF8(candidate.name)) file = &candidate;
            }
            ASSERT_NE(file, nullptr) << name;
            // The folder entry and broken.xml log a problem; other.xml, unnamed.xml and std.xml
            // parse even though they are not listed.
            const bool parses = file->content != nullptr && name != wxS("broken.xml");
            expected.push_back((parses ? wxS("Open: ") : wxS("Problem while opening: ")) + name);
            if (!revisionPass && file->listedAs != nullptr) {
                expected.push_back(wxString::FromUTF8(file->listedAs));
            }
            // The selection marker follows the open line of the file whose revision was chosen,
            // and appears only in the second pass.
            if (revisionPass && file->selected) expected.push_back(wxS("==> Select !!!"));
        }
    }
    // Only open, problem and "==> " lines are compared; any other trace lines are left out.
    std::vector<wxString> selectionLines;
    for (const wxString& line : remembered) {
        if (line.StartsWith(wxS("Open: ")) || line.StartsWith(wxS("Problem while opening: ")) ||
            line.StartsWith(wxS("==> "))) {
            selectionLines.push_back(line);
        }
    }
    EXPECT_EQ(selectionLines, expected);
}

}  // namespace

namespace {

// Depth counts the profile element itself: Nested(3) is a profile holding a g holding a g, three
// levels in all.
std::string Nested(int depth) {
    std::string text = "<profile application=\"Deep\">";
    for (int i = 1; i < depth; ++i) text += "<g>";
    for (int i = 1; i < depth; ++i) text += "</g>";
    return text + "</profile>";
}

// The start-up scan checks files without building trees; it must tell
// exactly what a parse into a tree tells, file for file.
TEST(ProfileIndexTest, ScanWithoutTreeTellsWhatAParseTells) {
    TempProgramFolder folder;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"good.xml", MotorProfile("R1", "node_type=\"3\"", "<Setup><message msg=\"10\"/></Setup>")},
        {"nameless.xml", "<profile guideline_revision=\"R2\"/>"},
        {"unicode.xml", u8"<profile application=\"Pump →\" guideline_revision=\"R€\"/>"},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><profile application=\"Caf\xe9\"/>"},
        {"cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><profile application=\"Euro\x80\"/>"},
        {"entity.xml", "<profile application=\"A&amp;B &#x2192;\"/>"},
        {"broken_late.xml", "<profile application=\"Late\"><g></profile>"},
        {"trailing.xml", "<profile application=\"Trailing\"/><second/>"},
        {"broken.xml", "<profile application="},
        {"empty.xml", ""},
        {"binary.xml", std::string("\xff\xfe\x00<\x80\x81", 6)},
        {"other_root.xml", "<nodes application=\"Other\"/>"},
        {"comment_only.xml", "<!-- <profile application=\"Ghost\"/> -->"},
        {"deep_ok.xml", Nested(brennic::kMaxXmlDepth)},
        {"too_deep.xml", Nested(brennic::kMaxXmlDepth + 1)},
    };
    for (const auto& file : files) folder.AddProfile(file.first, file.second);
    folder.AddProfileFolder("folder.xml");
    // Two separate indexes, so the scan cannot profit from anything the tree parse remembered.
    halvard::ProfileIndex tree(folder.Path() + wxS("/Profiles/"));
    halvard::ProfileIndex scan(folder.Path() + wxS("/Profiles/"));
    // missing.xml is never written, so both ways must agree on a file that does not exist;
    // folder.xml is a directory.
    std::vector<std::string> names{"folder.xml", "missing.xml"};
    for (const auto& file : files) names.push_back(file.first);
    for (const std::string& name : names) {
        const wxString wxName = wxString::FromUTF8(name);
        // Parse reads the file into a tree; Current then returns the summary it recorded.
        tree.Parse(wxName);
        const halvard::ProfileSummary expected = tree.Current(wxName);
        const halvard::ProfileSummary scanned = scan.Scan(wxName);
        EXPECT_EQ(scanned.parsed, expected.parsed) << name;
        EXPECT_EQ(scanned.isProfile, expected.isProfile) << name;
        EXPECT_EQ(scanned.application, expected.application) << name;
        EXPECT_EQ(scanned.revision, expected.revision) << name;
    }
    // The scan of a whole folder at once (on several threads, with copies so
    // that every thread has files to take) tells the same, file for file.
    halvard::ProfileIndex all(folder.Path() + wxS("/Profiles/"));
    // Eight copies of the 17 names make 136 entries; ParseCount must equal that, so repeated names
    // are each read rather than merged.
    wxArrayString many;
    for (int copy = 0; copy < 8; ++copy) {
        for (const std::string& name : names) many.Add(wxString::FromUTF8(name));
    }
    all.ScanAll(many);
    EXPECT_EQ(all.ParseCount(), many.size());
    for (const std::string& name : names) {
        const wxString wxName = wxString::FromUTF8(name);
        // Remembered returns the stored summary without reading, and null for a name that was
        // never scanned.
        const halvard::ProfileSummary* scanned = all.Remembered(wxName);
        ASSERT_NE(scanned, nullptr) << name;
        const halvard::ProfileSummary expected = tree.Current(wxName);
        EXPECT_EQ(scanned->parsed, expected.parsed) << name;
        EXPECT_EQ(scanned->isProfile, expected.isProfile) << name;
        EXPECT_EQ(scanned->application, expected.application) << name;
        EXPECT_EQ(scanned->revision, expected.revision) << name;
    }
    EXPECT_EQ(all.Remembered(wxS("never.xml")), nullptr);
    EXPECT_EQ(scan.Scan(wxS("unicode.xml")).application, wxString::FromUTF8(u8"Pump →"));
    // The depth limit is inclusive: kMaxXmlDepth levels parse and one level more fails.
    EXPECT_TRUE(scan.Scan(wxS("deep_ok.xml")).parsed);
    EXPECT_FALSE(scan.Scan(wxS("too_deep.xml")).parsed);
    // The declared Latin-1 encoding is honoured: byte E9 comes back as é.
    EXPECT_EQ(scan.Scan(wxS("latin1.xml")).application, wxString::FromUTF8(u8"Café"));
}

}  // namespace

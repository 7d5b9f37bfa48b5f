// The hand-written zip reader of the Windows build, checked against libzip on
// the same archives (laid out here byte by byte, and made by libzip itself):
// both give the same members with the same bytes. Damaged and hostile archives
// are refused, each with its reason.
#include "import/zip_members.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "import/zip_builder.h"
#include "import/zip_writer.h"

namespace spintallies {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;
using testing::BuildZip;
using testing::BuiltArchive;
using testing::BuiltMember;

// Archives pass as plain byte strings through ListZipMembers and then UnpackZipMember, and both
// report by text: an empty string is success, anything else the reason. For sound archives
// ReadByHand and ReadWithLibzip each give name and content pairs in archive order, which are
// compared pair by pair. For damaged ones the reason may come from either call, so the test
// unpacks only when the listing succeeds. The case tables hold functions, so an archive is built
// inside the test that uses it. The limit here, 1 GiB, goes into each unpacking.
constexpr uint64_t kLargest = 1ULL << 30;

// Every member's name and bytes as libzip reads them; fails the test when it
// cannot read the archive.
Members ReadWithLibzip(const std::string& archive) {
    Members out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip neither copies nor frees them, so `archive`
    // has to outlive `z`.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive whose headers
    // contradict each other fails here instead of being read leniently.
    zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        ADD_FAILURE() << "libzip cannot open the archive: " << zip_error_strerror(&error);
        // Opening takes over the source only when it succeeds. After a failed open it still
        // belongs to this function, while after a good one zip_discard releases it.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return out;
    }
    zip_error_fini(&error);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(z, index, 0, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* f = zip_fopen_index(z, index, 0);
        EXPECT_NE(f, nullptr) << zip_get_name(z, index, ZIP_FL_ENC_RAW);
        // A function that returns a value cannot use the ASSERT macros, so the failure is noted
        // and the member left out of the result.
        if (!f) continue;
        EXPECT_EQ(zip_fread(f, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
        zip_fclose(f);
        // The raw flag gives the name's bytes as they stand in the archive; otherwise libzip may
        // convert them to UTF-8, and they could differ from the other reader's. The name belongs
        // to `z`, so it is copied before the discard.
        out.emplace_back(zip_get_name(z, index, ZIP_FL_ENC_RAW), bytes);
    }
    zip_discard(z);
    return out;
}

// The same with the hand-written reader; a failure names the reason.
Members ReadByHand(const std::string& archive) {
    Members out;
    std::vector<ZipMember> members;
    const std::string why = ListZipMembers(archive, members);
    EXPECT_EQ(why, "");
    for (const ZipMember& m : members) {
        std::string bytes;
        EXPECT_EQ(UnpackZipMember(archive, m, kLargest, bytes), "") << m.name;
        out.emplace_back(m.name, bytes);
    }
    return out;
}

// Text that deflates well but not trivially, over several of the reader's 64 KiB steps.
std::string LongListens() {
    std::string text;
    // A line is about 100 bytes, so some 3,000 lines are made and the products stay well inside an
    // int. For i = 1 the song is 7919 % 1009 = 856. The text is the same on each call, so failures
    // can be repeated.
    for (int i = 0; text.size() < 300000; ++i) {
        text += "{\"listened_at\": " + std::to_string(1700000000 + i * 181) +
                ", \"track_metadata\": {\"artist_name\": \"Artist " + std::to_string(i % 97) +
                "\", \"track_name\": \"Song " + std::to_string(i * 7919 % 1009) + "\"}}\n";
    }
    return text;
}

struct GoodCase {
    std::string name;
    std::function<std::string()> archive;
    // Counts folder entries too. A fixed number catches a member that both readers miss, which
    // comparing them with each other would not.
    size_t members;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const GoodCase& c) { return os << c.name; }

std::vector<GoodCase> GoodCases() {
    const std::string line = "{\"listened_at\": 1704067200, \"track_metadata\": {\"artist_name\": \"A\", \"track_name\": \"T\"}}\n";
    return {
        {"StoredAndDeflatedInNestedFolders",
         [=] {
             // A folder is an entry of its own, with a trailing slash and no content, so this
             // archive has five members and not four. The third value is the method: 0 stored, 8
             // deflated.
             return BuildZip({{{"export/", "", 0},
                               {"export/user.json", "{\"user_name\": \"someone\"}", 0},
                               {"export/listens/2024/1.jsonl", line, 8},
                               {"export/listens/2024/2.jsonl", line + line, 0},
                               {"a/b/c/d/e/deep.txt", "deep", 8}}});
         },
         5},
        {"NamesInUtf8",
         [=] {
             return BuildZip({{{"listens/2024/Ünïcødé ☃ 音楽.jsonl", line},
                               {"Кино/listens/2024/3.jsonl", line, 0}}});
         },
         2},
        {"EmptyArchive", [] { return BuildZip({}); }, 0},
        {"EmptyMembers",
         [] { return BuildZip({{{"empty-stored", "", 0}, {"empty-deflated", "", 8}}}); }, 2},
        {"Zip64",
         [=] {
             BuiltArchive a;
             a.zip64 = true;
             a.members = {{"listens/2024/1.jsonl", line, 8}, {"listens/2024/2.jsonl", line, 0}};
             return BuildZip(a);
         },
         2},
        {"DataDescriptors",
         [=] {
             BuiltMember m{"listens/2024/1.jsonl", line + line, 8};
             // With a descriptor the sizes and CRC-32 follow the data instead of standing in the
             // local header. The second member shows that reading carries on properly past it.
             m.descriptor = true;
             return BuildZip({{m, {"after.txt", "after", 8}}});
         },
         2},
        {"ArchiveComment",
         [=] {
             BuiltArchive a{{{"listens/2024/1.jsonl", line}}};
             // The comment comes after the end record, so a search backwards from the end of the
             // file meets this signature before the real one.
             a.comment = "made for a test; PK\x05\x06 in a comment is no end record";
             return BuildZip(a);
         },
         1},
        {"LargeDeflatedMember", [] { return BuildZip({{{"listens/2023/12.jsonl", LongListens()}}}); }, 1},
        {"MadeByLibzip",
         [=] {
             return testing::ZipArchive({{"user.json", "{}"},
                                         {"listens/2021/3.jsonl", line},
                                         {"listens/2021/12.jsonl", LongListens()}});
         },
         3},
    };
}

class ZipReadersAgree : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ZipReadersAgree, SameMembersAndBytes) {
    const std::string archive = GetParam().archive();
    const Members byHand = ReadByHand(archive);
    const Members byLibzip = ReadWithLibzip(archive);
    EXPECT_EQ(byHand.size(), GetParam().members);
    ASSERT_EQ(byHand.size(), byLibzip.size());
    for (size_t i = 0; i < byHand.size(); ++i) {
        EXPECT_EQ(byHand[i].first, byLibzip[i].first);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both contents, some 300,000
        // bytes each for the large member.
        EXPECT_TRUE(byHand[i].second == byLibzip[i].second) << byHand[i].first;
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReadersAgree, ::testing::ValuesIn(GoodCases()),
                         [](const auto& info) { return info.param.name; });

// The fuzz target's seeds, made by Python's zipfile (fuzz/make_zip_seeds.py):
// data descriptors, ZIP64 local fields, a comment, an empty archive.
TEST(ZipReadersAgree, OnArchivesMadeByPython) {
    const std::filesystem::path seeds = std::filesystem::path(SPINTALLIES_SOURCE_DIR) / "fuzz/corpus/zip_members";
    size_t archives = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument matter: without them the line would
        // declare a function instead of a string.
        const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(ReadByHand(archive), ReadWithLibzip(archive));
        ++archives;
    }
    // Without this an empty folder would pass with nothing compared. A lower bound lets seeds be
    // added freely.
    EXPECT_GE(archives, 6u);
}

struct DamagedCase {
    std::string name;
    std::function<std::string()> archive;
    std::string reason;  // from listing the members, or else from unpacking one
};

std::ostream& operator<<(std::ostream& os, const DamagedCase& c) { return os << c.name; }

std::string OneMember(BuiltMember m) { return BuildZip({{std::move(m)}}); }

std::vector<DamagedCase> DamagedCases() {
    const std::string text = "{\"listened_at\": 1704067200, \"track_metadata\": {}}\n";
    const std::string name = "listens/2024/1.jsonl";
    return {
        {"EmptyFile", [] { return std::string(); }, "the file is too short to be a zip archive"},
        {"NotAZip", [] { return std::string(200, 'x'); }, "no end of central directory record"},
        {"Truncated",
         [=] {
             std::string zip = OneMember({name, text});
             // The end record takes 22 bytes when there is no comment, so 12 of them remain: its
             // signature is still there, but the record is incomplete.
             return zip.substr(0, zip.size() - 10);
         },
         "no end of central directory record"},
        {"CutBeforeTheDirectory",
         [=] {
             std::string zip = OneMember({name, text});
             // The local header is 30 bytes plus the 20 of the name, so 40 bytes end inside the
             // name. The end record is kept whole and still gives the directory's old offset,
             // which is past the end of these 62 bytes.
             return zip.substr(0, 40) + zip.substr(zip.size() - 22);
         },
         "the central directory lies outside the archive"},
        {"BadCrc",
         [=] {
             BuiltMember m{name, text};
             m.crcDelta = 1;
             return OneMember(m);
         },
         "the member's CRC-32 does not match"},
        {"LocalHeaderPastTheEnd",
         [=] {
             BuiltMember m{name, text};
             m.centralOffset = 1u << 20;
             return OneMember(m);
         },
         "the local header of listens/2024/1.jsonl is missing"},
        {"UnsupportedMethod",
         [=] {
             BuiltMember m{name, text, 12};  // bzip2
             return OneMember(m);
         },
         "compression method 12 is not supported"},
        {"Encrypted",
         [=] {
             BuiltMember m{name, text, 0};
             m.flags |= 1;
             return OneMember(m);
         },
         "the member is encrypted"},
        {"MembersOverlap",
         [=] {
             BuiltMember second{name, text};
             // Both directory entries now point at the first member's local header, so they claim
             // the same bytes.
             second.centralOffset = 0;
             return BuildZip({{{name, text}, second}});
         },
         "members of the archive overlap"},
        {"UnpacksPastItsDeclaredSize",
         [] {
             BuiltMember m{"listens/2024/1.jsonl", std::string(100000, 'a')};
             m.declaredSize = 1000;
             return OneMember(m);
         },
         "the member unpacks to more than its declared size"},
        {"UnpacksShortOfItsDeclaredSize",
         [=] {
             BuiltMember m{name, text};
             m.declaredSize = text.size() + 1;
             return OneMember(m);
         },
         "the member unpacks to fewer bytes than its declared size"},
        {"LargerThanTheLimit",
         [=] {
             BuiltArchive a;
             a.zip64 = true;
             BuiltMember m{name, text};
             // One byte over kLargest. The real content is a single short line, so only the
             // declared size can bring on this refusal.
             m.declaredSize = (1ULL << 30) + 1;
             a.members = {m};
             return BuildZip(a);
         },
         "the member is larger than its limit"},
        {"DeflateDamaged",
         [=] {
             BuiltMember m{name, text};
             // In the first byte the lowest bit marks the last block and the next two, both set,
             // give block type 3, which deflate reserves as invalid.
             m.packed = std::string("\xff\xff\xff\xff", 4);
             return OneMember(m);
         },
         "the member's deflated data is damaged"},
        {"DeflateCutShort",
         [=] {
             BuiltMember m{name, text};
             const std::string packed = testing::RawDeflate(text);
             m.packed = packed.substr(0, packed.size() / 2);
             return OneMember(m);
         },
         "the member's deflated data is cut short"},
        {"StoredSizesDiffer",
         [=] {
             BuiltMember m{name, text, 0};
             // A stored member is not compressed, so its packed and unpacked sizes must be equal;
             // here they are one apart.
             m.declaredSize = text.size() - 1;
             return OneMember(m);
         },
         "the stored member's sizes differ"},
        {"Zip64LocatorMissing",
         [=] {
             BuiltArchive a;
             a.zip64 = true;
             a.members = {{name, text}};
             std::string zip = BuildZip(a);
             // The locator is 20 bytes long and stands right before the 22-byte end record, so
             // this overwrites the first byte of its signature.
             zip[zip.size() - 22 - 20] = 'X';
             return zip;
         },
         "the ZIP64 end of central directory locator is missing"},
        {"Zip64RecordPastTheLocator",
         [=] {
             BuiltArchive a;
             a.zip64 = true;
             a.members = {{name, text}};
             std::string zip = BuildZip(a);
             // The offset is a little-endian 64-bit number at byte 8 of the locator. Setting its
             // fifth byte to 1 moves it 4 GiB further on.
             zip[zip.size() - 22 - 20 + 8 + 4] = 1;  // the record's offset, high half
             return zip;
         },
         "the ZIP64 end of central directory record is missing"},
        {"MoreEntriesThanTheDirectoryHolds",
         [=] {
             std::string zip = OneMember({name, text});
             // Bytes 8 and 10 begin the entry counts for this disk and for the whole archive. Both
             // become 9, so they still agree with each other, while the directory holds one entry.
             zip[zip.size() - 22 + 8] = 9;
             zip[zip.size() - 22 + 10] = 9;
             return zip;
         },
         "the central directory is shorter than its number of entries"},
        {"SplitOverDisks",
         [=] {
             std::string zip = OneMember({name, text});
             zip[zip.size() - 22 + 4] = 1;
             return zip;
         },
         "archives split over several disks are not supported"},
    };
}

class ZipReaderRefuses : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ZipReaderRefuses, NamingTheReason) {
    const std::string archive = GetParam().archive();
    std::vector<ZipMember> members;
    std::string why = ListZipMembers(archive, members);
    if (why.empty()) {
        EXPECT_FALSE(members.empty());
        // Shared by all members on purpose: the loop stops at the first refusal, so the check
        // after it sees what that refused member left behind.
        std::string bytes;
        for (const ZipMember& m : members) {
            why = UnpackZipMember(archive, m, kLargest, bytes);
            if (!why.empty()) break;
        }
        EXPECT_TRUE(why.empty() || bytes.empty()) << "the bytes of a refused member are not kept";
    } else {
        EXPECT_TRUE(members.empty());
    }
    // The reason is looked for as a part of the message. If nothing was refused, `why` is empty
    // and the search fails, so a damaged archive that reads without complaint fails the test.
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReaderRefuses, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace spintallies

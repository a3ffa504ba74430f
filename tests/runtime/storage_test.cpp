// The file service: bounds-checked little-endian buffers, the storage folder on disk (sparse files,
// saves that survive a failure half-way) and the in-memory stand-in.
#include "runtime/storage.h"
#include "support/carpeta_temporal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Far larger than the data the tests write, so that the zero tail dominates. It must also stay
// above the 1 MiB file limit set in the failed-save test, or that save would have no reason to
// fail.
constexpr std::uint64_t kBig = 16'000'000;

using TempFolder = prueba::CarpetaTemporal;

// Reads through the standard library and not through the storage class, so a fault shared by its
// load and save cannot hide. The file must exist, since asking for its size throws otherwise.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> out(fs::file_size(path));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return out;
}

// Every byte of the buffer as a plain vector, for comparing with a file read back by other means.
std::vector<std::uint8_t> all_bytes(const rt::ByteBuffer& b) {
    std::vector<std::uint8_t> out(b.head().begin(), b.head().end());
    // The head may stop short of the buffer's size. The bytes after it count as zero and are
    // filled in here.
    out.resize(b.size(), 0);
    return out;
}

TEST(ByteBuffer, ReadsAndWritesLittleEndian) {
    rt::ByteBuffer b(32);
    // An odd offset is used on purpose: the low byte 0x34 lands at 1 and the high byte 0x12 at 2.
    ASSERT_TRUE(b.write_u16(1, 0x1234));
    ASSERT_TRUE(b.write_u64(8, 0x0102030405060708ULL));
    ASSERT_TRUE(b.write_u8(31, 0xAB));
    const std::vector<std::uint8_t> expected_head = {0, 0x34, 0x12, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
    auto bytes = all_bytes(b);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), expected_head);
    EXPECT_EQ(bytes[31], 0xAB);
    EXPECT_EQ(b.read_u16(1), 0x1234);
    EXPECT_EQ(b.read_u16(2), 0x0012);  // unaligned reads take the bytes as they lie
    EXPECT_EQ(b.read_u64(8), 0x0102030405060708ULL);
    EXPECT_EQ(b.read_u8(31), 0xAB);
    EXPECT_EQ(b.size(), 32u);
}

// An access is inside when its offset plus its width is at most the size, here 10. A u64 at 2 just
// fits, while one at 3 would need byte 10.
TEST(ByteBuffer, AccessPastTheEndIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        std::uint64_t offset;
        unsigned width;
        bool inside;
    };
    // Adding the width to a huge offset wraps: the largest value less 3, plus 8, gives 4, which a
    // plain sum compared with the size 10 would accept. The bounds check has to avoid that sum.
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {"last byte", 9, 1, true},
        {"one past the end", 10, 1, false},
        {"u16 ending at the end", 8, 2, true},
        {"u16 straddling the end", 9, 2, false},
        {"u64 ending at the end", 2, 8, true},
        {"u64 straddling the end", 3, 8, false},
        {"offset that would wrap around", kMax - 3, 8, false},
        {"largest offset", kMax, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ByteBuffer b(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10);
        // The copy is taken before any write, so a refused write that altered even one byte would
        // be noticed.
        const rt::ByteBuffer before = b;
        switch (c.width) {
            case 1:
                EXPECT_EQ(b.read_u8(c.offset).has_value(), c.inside);
                EXPECT_EQ(b.write_u8(c.offset, 0xEE), c.inside);
                break;
            case 2:
                EXPECT_EQ(b.read_u16(c.offset).has_value(), c.inside);
                EXPECT_EQ(b.write_u16(c.offset, 0xEEEE), c.inside);
                break;
            default:
                EXPECT_EQ(b.read_u64(c.offset).has_value(), c.inside);
                EXPECT_EQ(b.write_u64(c.offset, ~0ULL), c.inside);
                break;
        }
        // Accepted writes change the bytes, so only the refused ones are compared. The size is
        // checked in both cases, because a write must not grow the buffer.
        if (!c.inside) {
            EXPECT_TRUE(b == before);
        }
        EXPECT_EQ(b.size(), 10u);
    }
    // An empty buffer, as a missing or empty file gives, reads nothing at all.
    rt::ByteBuffer empty;
    EXPECT_FALSE(empty.read_u8(0).has_value());
    EXPECT_FALSE(empty.read_text(0, 1).has_value());
}

// A text slot has a fixed width, here 6 bytes. Reading stops at the first NUL or at the slot's
// end, and the flag tells the two apart. A slot that does not lie wholly in the buffer gives no
// result at all: offset 3 plus 6 is 9, past the 8 bytes.
TEST(ByteBuffer, TextSlotStopsAtItsNulAndAtItsEnd) {
    struct Case {
        const char* name;
        std::string stored;  // the slot's 6 bytes followed by two more of the buffer
        std::uint64_t slot_offset;
        std::optional<std::string> text;
        bool terminated;
    };
    // Texts with a NUL inside are built with an explicit length, because a plain literal would be
    // cut at that NUL.
    const Case cases[] = {
        {"short text keeps the rest hidden", std::string("ab\0xyzQQ", 8), 0, "ab", true},
        {"full slot with its NUL last", std::string("abcde\0QQ", 8), 0, "abcde", true},
        {"no NUL: the slot's bytes and nothing after", "abcdefQQ", 0, "abcdef", false},
        {"empty text", std::string("\0bcdefQQ", 8), 0, "", true},
        {"slot straddling the end", "abcdefgh", 3, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ByteBuffer b(std::vector<std::uint8_t>(c.stored.begin(), c.stored.end()), c.stored.size());
        const auto got = b.read_text(c.slot_offset, 6);
        ASSERT_EQ(got.has_value(), c.text.has_value());
        // The straddling case has no text to compare, and reading an empty optional would be
        // undefined.
        if (!got) continue;
        EXPECT_EQ(got->text, *c.text);
        EXPECT_EQ(got->terminated, c.terminated);
    }
}

TEST(ByteBuffer, TextWriteKeepsTheSlotTailAndRefusesWhatDoesNotFit) {
    rt::ByteBuffer b(std::vector<std::uint8_t>(8, 'Z'), 8);
    ASSERT_TRUE(b.write_text(1, 6, "abc"));
    // The slot covers bytes 1 to 6. The text and its NUL take 1 to 4, bytes 5 and 6 keep what they
    // held, and bytes 0 and 7 lie outside the slot.
    EXPECT_EQ(all_bytes(b), (std::vector<std::uint8_t>{'Z', 'a', 'b', 'c', 0, 'Z', 'Z', 'Z'}));
    const rt::ByteBuffer before = b;
    EXPECT_FALSE(b.write_text(1, 6, "abcdef")) << "the NUL must fit in the slot";
    // A text with a NUL inside would read back as "a", so it is refused and not silently
    // shortened.
    EXPECT_FALSE(b.write_text(1, 6, std::string_view("a\0b", 3)));
    EXPECT_FALSE(b.write_text(5, 6, "a")) << "the slot must lie inside the buffer";
    EXPECT_TRUE(b == before);
}

// The buffer has a logical size and a head, the part actually held. Bytes past the head read as
// zero, and the head grows only when a non-zero byte is written beyond it.
TEST(ByteBuffer, ZeroTailIsNotHeldInMemory) {
    rt::ByteBuffer b(kBig);
    ASSERT_TRUE(b.write_u64(kBig - 8, 0));
    EXPECT_EQ(b.head().size(), 0u) << "writing zeros past the head grows nothing";
    // In little-endian order the low byte, zero, goes to 100 and the 1 goes to 101, so the head
    // must reach 102 bytes.
    ASSERT_TRUE(b.write_u16(100, 0x0100));
    EXPECT_EQ(b.head().size(), 102u) << "only up to the last byte that is not zero";
    EXPECT_EQ(b.read_u8(101), 1);
    EXPECT_EQ(b.read_u8(kBig - 1), 0);

    // Equal content compares equal however much of it is held.
    rt::ByteBuffer same(std::vector<std::uint8_t>(200, 0), kBig);
    // This buffer holds 200 bytes and the other 102, yet both describe the same content. The next
    // write puts a 1 where the other has an implied zero.
    same.write_u8(101, 1);
    EXPECT_TRUE(b == same);
    same.write_u8(150, 1);
    EXPECT_FALSE(b == same);
    // Both are all zeros, so only the size can tell them apart.
    EXPECT_FALSE(rt::ByteBuffer(10) == rt::ByteBuffer(11));
}

// Equal buffers must give equal fingerprints even when one holds 102 bytes and the other 5000. A
// fingerprint taken over the raw head would break that.
TEST(ByteBuffer, FingerprintFollowsEqualityNotTheHead) {
    rt::ByteBuffer b(kBig);
    b.write_u16(100, 0x0100);
    rt::ByteBuffer same(std::vector<std::uint8_t>(5000, 0), kBig);
    same.write_u8(101, 1);
    EXPECT_EQ(b.fingerprint(), same.fingerprint());
    same.write_u8(4000, 7);
    EXPECT_NE(b.fingerprint(), same.fingerprint());
    EXPECT_NE(rt::ByteBuffer(10).fingerprint(), rt::ByteBuffer(11).fingerprint()) << "the length counts";
}

TEST(DiskStorage, CreatesItsFolderAndRoundTripsASparseFile) {
    TempFolder tmp;
    // Two levels are missing below the temporary folder, so opening the storage has to create
    // parents as well.
    const fs::path folder = tmp.ruta() / "nested" / "data";
    rt::DiskStorage storage(folder.string());
    ASSERT_TRUE(storage.is_open()) << storage.last_error();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(storage.exists("save.bin"));
    EXPECT_FALSE(storage.load("save.bin").has_value());

    rt::ByteBuffer data(kBig);
    data.write_u64(8, 123456789);
    data.write_u8(21541, 0x5A);
    ASSERT_TRUE(storage.save("save.bin", data)) << storage.last_error();
    EXPECT_TRUE(storage.exists("save.bin"));
    // A finished save leaves just the real file, with nothing under the temporary name.
    EXPECT_FALSE(fs::exists(folder / rt::DiskStorage::temporary_name("save.bin")));

    struct stat st {};
    ASSERT_EQ(stat((folder / "save.bin").c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), kBig);
    // The st_blocks field counts units of 512 bytes. The file's length is the full 16,000,000, but
    // the disk space used must stay under a quarter of that, which needs a filesystem that
    // supports holes.
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, kBig / 4)
        << "the zero tail is written as a hole";
    // The comparison covers the full length, so the hole must read back as zeros.
    EXPECT_EQ(file_bytes(folder / "save.bin"), all_bytes(data));

    const auto back = storage.load("save.bin");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == data);
    EXPECT_EQ(back->head().size(), 21542u) << "a load reads the data, not the hole";

    // A file may hold something far past the laid-out part: it survives a load and a save.
    data.write_u8(kBig - 1, 0xA5);
    ASSERT_TRUE(storage.save("save.bin", data));
    auto again = storage.load("save.bin");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->read_u8(kBig - 1), 0xA5);
    // Saving the loaded copy shows that the single byte after the hole is carried through both
    // directions.
    ASSERT_TRUE(storage.save("save.bin", *again));
    EXPECT_EQ(file_bytes(folder / "save.bin"), all_bytes(data));
}

TEST(DiskStorage, FileWrittenOutInFullLoadsSmallAndSavesSparse) {
    TempFolder tmp;
    rt::DiskStorage storage(tmp.ruta().string());
    std::vector<std::uint8_t> full(kBig, 0);
    full[0] = 1;
    full[21000] = 7;
    {
        // The inner block closes the stream, which flushes the data to disk before the storage
        // loads it. Written this way the zeros are real data and not a hole.
        std::ofstream out(tmp.ruta() / "f.bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(full.size()));
    }
    auto loaded = storage.load("f.bin");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), kBig);
    // The last non-zero byte is at 21000, so the head ends one past it.
    EXPECT_EQ(loaded->head().size(), 21001u) << "the zero tail is not kept in memory";
    EXPECT_EQ(all_bytes(*loaded), full);

    ASSERT_TRUE(storage.save("f.bin", *loaded));
    EXPECT_EQ(file_bytes(tmp.ruta() / "f.bin"), full);
    struct stat st {};
    ASSERT_EQ(stat((tmp.ruta() / "f.bin").c_str(), &st), 0);
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, kBig / 4);
}

TEST(DiskStorage, RefusesNamesThatLeaveTheFolder) {
    TempFolder tmp;
    // The storage sits one level down, so a name starting with "../" would land in the temporary
    // folder, where the last check looks for it.
    rt::DiskStorage storage((tmp.ruta() / "inner").string());
    // The names cover the empty one, the two special directory entries, a path upwards, a path
    // into a subfolder and an absolute path. Each must fail for lookup, load and save alike.
    for (const char* bad : {"", ".", "..", "../escape.bin", "a/b", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(storage.exists(bad));
        EXPECT_FALSE(storage.load(bad).has_value());
        EXPECT_FALSE(storage.save(bad, rt::ByteBuffer(4)));
    }
    EXPECT_FALSE(fs::exists(tmp.ruta() / "escape.bin"));
}

// A save that fails half-way (here the file-size limit stops the temporary file from reaching its
// length, as a full disk would) must leave the old file whole and no temporary file behind.
TEST(DiskStorage, FailedSaveLeavesTheOldFileWhole) {
    TempFolder tmp;
    rt::DiskStorage storage(tmp.ruta().string());
    rt::ByteBuffer old_data(kBig);
    old_data.write_u64(8, 1000);
    ASSERT_TRUE(storage.save("save.bin", old_data));
    // Taken from the disk before the limit is lowered, to compare byte for byte after the failure.
    const auto old_bytes = file_bytes(tmp.ruta() / "save.bin");

    rt::ByteBuffer new_data = old_data;
    new_data.write_u64(8, 2000);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored the system call fails with an error, which the save can then report.
    auto* old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, to 1,048,576 bytes. The hard limit stays, so the old value
    // can be put back without privileges.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = storage.save("save.bin", new_data);
    // Limit and handler are restored before any check runs, because an early exit from the test
    // would leave them changed for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(storage.last_error().empty());
    EXPECT_EQ(file_bytes(tmp.ruta() / "save.bin"), old_bytes);
    EXPECT_FALSE(fs::exists(tmp.ruta() / rt::DiskStorage::temporary_name("save.bin")));
    ASSERT_TRUE(storage.save("save.bin", new_data)) << "the next save works again";
    EXPECT_EQ(storage.load("save.bin")->read_u64(8), 2000u);
}

// A process killed at any moment of a save leaves the old content or the new one, never a mix or a
// short file. The child saves over and over; it is killed at a different moment each round.
TEST(DiskStorage, KilledSaveLeavesOldOrNewFile) {
    TempFolder tmp;
    rt::ByteBuffer a(kBig), b(kBig);
    // The first 20,000 bytes are filled with a pattern of their own in each buffer, so a file
    // mixing the two would equal neither.
    for (std::uint64_t i = 0; i < 20000; i += 8) {
        a.write_u64(i, 0x1111111111111111ULL);
        b.write_u64(i, 0x2222222222222222ULL);
    }
    {
        // A complete file must exist before the first kill, since a child killed early may not
        // have finished any save.
        rt::DiskStorage storage(tmp.ruta().string());
        ASSERT_TRUE(storage.save("save.bin", a));
    }
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rt::DiskStorage storage(tmp.ruta().string());
            // The loop has no exit, so the child does not fall through into the checks below or
            // run other tests. It starts with the second buffer and then alternates.
            for (int i = 0;; ++i) storage.save("save.bin", i % 2 ? a : b);
        }
        // The wait grows from 300 microseconds in the first round to 8000 in the twelfth, to
        // spread the kills over different stages of a save.
        usleep(static_cast<useconds_t>(300 + round * 700));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child has stopped writing before the file is read, and that
        // two children do not overlap.
        waitpid(child, &status, 0);
        // A new storage object opens the folder as the next run of the game would, possibly with a
        // leftover temporary file in it.
        rt::DiskStorage storage(tmp.ruta().string());
        const auto got = storage.load("save.bin");
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(*got == a || *got == b);
    }
}

TEST(DiskStorage, TemporaryFileLeftByACrashIsHarmless) {
    TempFolder tmp;
    rt::DiskStorage storage(tmp.ruta().string());
    rt::ByteBuffer data(64);
    data.write_u8(3, 9);
    ASSERT_TRUE(storage.save("save.bin", data));
    {
        // Plants a partial file under the name that the next save will use. Loading must ignore
        // it, and saving must replace it and leave nothing behind.
        std::ofstream junk(tmp.ruta() / rt::DiskStorage::temporary_name("save.bin"), std::ios::binary);
        junk << "half a file";
    }
    EXPECT_TRUE(*storage.load("save.bin") == data);
    data.write_u8(4, 1);
    ASSERT_TRUE(storage.save("save.bin", data));
    EXPECT_TRUE(*storage.load("save.bin") == data);
    EXPECT_FALSE(fs::exists(tmp.ruta() / rt::DiskStorage::temporary_name("save.bin")));
}

TEST(MemoryStorage, InterruptedSaveKeepsTheOldFileAndLoadsCanFail) {
    rt::MemoryStorage storage;
    rt::ByteBuffer first(16);
    first.write_u8(0, 1);
    ASSERT_TRUE(storage.save("f", first));

    rt::ByteBuffer second = first;
    second.write_u8(0, 2);
    // The switch works once and resets itself: the next save fails and the one after it goes
    // through.
    storage.interrupt_next_save();
    EXPECT_FALSE(storage.save("f", second));
    // Looks at the stored content directly. This is not counted as a load, which matters for the
    // totals at the end.
    EXPECT_TRUE(*storage.file("f") == first);
    EXPECT_TRUE(storage.save("f", second)) << "only the next save is interrupted";
    EXPECT_TRUE(*storage.file("f") == second);

    storage.interrupt_next_save();
    EXPECT_FALSE(storage.save("new", second));
    EXPECT_FALSE(storage.exists("new")) << "an interrupted first save leaves no file";

    storage.set_load_failure(true);
    EXPECT_FALSE(storage.load("f").has_value());
    storage.set_load_failure(false);
    EXPECT_TRUE(*storage.load("f") == second);
    // Only successes are counted: two of the four saves were interrupted, and one of the two loads
    // was made to fail.
    EXPECT_EQ(storage.saves(), 2);
    EXPECT_EQ(storage.loads(), 1);
}

TEST(WatchedStorage, TellsOfEverySaveBeforeAndAfterAndPassesTheRestThrough) {
    rt::MemoryStorage inner;
    rt::WatchedStorage watched(inner);
    std::vector<std::string> seen;
    // Both callbacks ask the inner storage whether the file is there, so the recorded text proves
    // on which side of the real write each one ran.
    watched.set_before_save([&](std::string_view name, const rt::ByteBuffer& data) {
        seen.push_back("before " + std::string(name) + " " + std::to_string(data.size()) + " stored " +
                       std::to_string(inner.file(name) != nullptr));
    });
    watched.set_after_save([&](std::string_view name, const rt::ByteBuffer& data) {
        seen.push_back("after " + std::string(name) + " " + std::to_string(data.size()) + " stored " +
                       std::to_string(inner.file(name) != nullptr));
    });
    ASSERT_TRUE(watched.save("f", rt::ByteBuffer(8)));
    // The interruption is set on the inner storage, so the failure comes from below the wrapper,
    // which has to pass on both the result and the error text.
    inner.interrupt_next_save();
    EXPECT_FALSE(watched.save("g", rt::ByteBuffer(4)));
    EXPECT_NE(watched.last_error().find("interrupted"), std::string::npos) << "the inner error is kept";
    EXPECT_EQ(seen,
              (std::vector<std::string>{"before f 8 stored 0", "after f 8 stored 1", "before g 4 stored 0"}))
        << "a failed save is announced and never reported done";
    EXPECT_TRUE(watched.exists("f"));
    EXPECT_FALSE(watched.load("g").has_value());
    EXPECT_NE(watched.last_error().find("no such file"), std::string::npos);
    EXPECT_EQ(watched.load("f")->size(), 8u);
}

}  // namespace

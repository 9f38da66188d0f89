/*
 * Tests creating and applying IPS patches, a format of a "PATCH" header, records of a 3-byte
 * offset and 2-byte size (size 0 marking a run-length record), and an "EOF" marker. A table of
 * original/modified pairs covers edge positions, runs and literals longer than the 16-bit size
 * allows, offsets in a 5 MiB file, and files that shrink or grow. Each pair must round-trip
 * exactly. Further checks cover run compression, the refusal of damaged patches, and the 24-bit
 * offset limit.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/patch/ips_patch.h"

namespace talvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed seed gives the same bytes on every run, so a failing case can be reproduced; each draw
// keeps only its low byte.
Bytes randomBytes(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    std::mt19937 random(seed);
    for (auto &byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// One round-trip case: a label printed on failure, the file to patch, and the file the patch must
// produce.
struct PatchCase {
    const char *label;
    Bytes original;
    Bytes modified;
};

std::vector<PatchCase> patchCases()
{
    std::vector<PatchCase> cases;
    const Bytes base = randomBytes(0x40010, 1);
    // Copies the source, applies the change to the copy and stores both, so every case shares a
    // base but owns its own bytes.
    auto with = [&](const char *label, auto change, const Bytes &from) {
        Bytes modified = from;
        change(modified);
        cases.push_back({label, from, modified});
    };
    with(
        "no change", [](Bytes &) {}, base);
    with(
        "one byte", [](Bytes &b) { b[0x1234] ^= 0xFF; }, base);
    with(
        "the last byte", [](Bytes &b) { b.back() ^= 0x01; }, base);
    with(
        "the first byte", [](Bytes &b) { b[0] ^= 0x01; }, base);
    // 0x18000 equal bytes exceed the 16-bit length field, so the run has to be split across more
    // than one record.
    with(
        "a run longer than 0xFFFF", [](Bytes &b) { std::fill(b.begin() + 0x100, b.begin() + 0x100 + 0x18000, 0xAA); },
        base);
    with(
        "a long literal",
        [](Bytes &b) {
            // Inverting always changes a byte, so all 0x12345 bytes differ, and the literal also
            // has to span several records.
            for (std::size_t i = 0x200; i < 0x200 + 0x12345; ++i)
                b[i] = static_cast<std::uint8_t>(~b[i]);
        },
        base);
    with(
        "scattered bytes",
        [](Bytes &b) {
            // Every 1001st byte from offset 7 changes, which yields many small records spread
            // through the file.
            for (std::size_t i = 7; i < b.size(); i += 1001)
                b[i] ^= 0x5A;
        },
        base);
    // A 5 MiB file so that offsets at and past 0x454F46 exist.
    const Bytes large = randomBytes(0x500000, 2);
    with(
        "a change at 0x454F46", [](Bytes &b) { b[0x454F46] ^= 0xFF; }, large);
    with(
        "a run from 0x454F46", [](Bytes &b) { std::fill(b.begin() + 0x454F46, b.begin() + 0x454F46 + 40, 0x11); },
        large);
    with(
        "a record crossing 0x454F46 at a split",
        [](Bytes &b) {
            // Starts 0xFFFF bytes before 0x454F46 and ends 20 past it, so one record of the
            // maximum size ends just before that offset.
            for (std::size_t i = 0x454F46 - 0xFFFF; i < 0x454F46 + 20; ++i)
                b[i] = static_cast<std::uint8_t>(~b[i]);
        },
        large);
    with(
        "a shorter file",
        [](Bytes &b) {
            // The patch has to record the shorter length as well as the byte change at 5.
            b.resize(0x30000);
            b[5] ^= 1;
        },
        base);
    with(
        "a longer file",
        [](Bytes &b) {
            // Grows with zero bytes; the 7 at 0x40015 sits in the added tail.
            b.resize(0x40020, 0x00);
            b[0x40015] = 7;
        },
        base);
    return cases;
}

TEST(IpsPatch, CreateThenApplyReproducesTheModifiedFile)
{
    for (const auto &c : patchCases()) {
        const Bytes patch = ips::createPatch(c.original, c.modified);
        // The first five bytes of every patch, even for "no change", must be the header.
        ASSERT_EQ(std::string(patch.begin(), patch.begin() + 5), "PATCH") << c.label;
        const auto applied = ips::applyPatch(c.original, patch);
        // Compares the entire result, so extra or missing tail bytes fail as well as changed ones.
        EXPECT_TRUE(applied.bytes == c.modified) << c.label;
    }
}

TEST(IpsPatch, RecordsAreSmallAndRunsCompress)
{
    const Bytes original(0x20000, 0);
    Bytes modified = original;
    // 0x18000 is 98304 bytes, which is more than 65535 for one record, so it splits into two runs
    // (0xFFFF and 0x8001 bytes).
    std::fill(modified.begin(), modified.begin() + 0x18000, 0xAA);
    const Bytes patch = ips::createPatch(original, modified);
    EXPECT_LT(patch.size(), 40u) << "two run-length records";
    const auto applied = ips::applyPatch(original, patch);
    EXPECT_EQ(applied.records, 2);
    // The bytes written count each byte a run repeats, not the bytes stored in the patch.
    EXPECT_EQ(applied.bytesWritten, 0x18000);
    // An unchanged file gives only the header and the end marker, eight bytes in all.
    EXPECT_EQ(ips::createPatch(original, original), (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST(IpsPatch, DamagedPatchesAreRefused)
{
    const Bytes rom(100, 1);
    // In "record past its end" the size of 5 consumes the two 9s and the three end-marker bytes as
    // data, so the patch ends without a marker; "cut run" has a run record with one of its three
    // bytes.
    const std::pair<const char *, Bytes> cases[] = {
        {"no header", Bytes{'P', 'A', 'T', 'C', 'X', 'E', 'O', 'F'}},
        {"empty", Bytes{}},
        {"no EOF", Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 9}},
        {"record past its end", Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 5, 9, 9, 'E', 'O', 'F'}},
        {"cut run", Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 0, 0}},
        {"cut offset", Bytes{'P', 'A', 'T', 'C', 'H', 0, 0}},
        {"garbage after EOF", Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 1}},
    };
    for (const auto &[label, patch] : cases)
        EXPECT_THROW((void)ips::applyPatch(rom, patch), ips::PatchError) << label;
}

TEST(IpsPatch, ChangesPast16MiBCannotBePatched)
{
    // The file is longer than 16 MiB and its only change is at 0x1000008, beyond what a 3-byte
    // offset can address.
    const Bytes original(0x1000010, 0);
    Bytes modified = original;
    modified[0x1000008] = 1;
    EXPECT_THROW((void)ips::createPatch(original, modified), ips::PatchError);
}

} // namespace
} // namespace talvek

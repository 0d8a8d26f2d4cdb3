/*
 * Turns the two volume-information records into report text. Each level has a table that pairs a
 * printf-style format with a pointer to a member of that level's record, and one template walks a
 * table from top to bottom and prints the members it names. The order of the rows is therefore the
 * order of the report, and a further number needs no more than a further row. Level 1 adds one
 * line after its table, because the time of last change has to pass through FormatCtimeText first.
 */
#include "tool/server_reports/volume_levels.h"

#include "tool/common/time_text.h"
#include "tool/report/report_output.h"

namespace {

// The member pointer ties a row to one record type and to a uint32_t member of it, so a field of
// another type cannot be listed and needs a print call of its own.
template <typename Record> struct Level_Line_T {
    const char* format; // one unsigned conversion
    uint32_t Record::*field;
};

typedef VOLUME_INFO_BY_LEVEL_DEF Level1_T;
typedef VOLUME_INFO_BY_LEVEL_DEF2 Level2_T;

// Labels are padded on the left so that the text before the colon is 26 characters wide; only "non
// freeable avail s.a. sect", with 28, runs past that. Where a legend follows, %-8u fills the
// number up to eight places, so 512 is followed by five blanks and the legends start in one
// column.
const Level_Line_T<Level1_T> level1Lines[] = {
    {"\n               volume type: %u", &Level1_T::volumeType},
    {"\n               status flag: 0x%X", &Level1_T::statusFlagBits},
    {"\n               sector size: %-8u (sect = sector)", &Level1_T::sectorSize},
    {"\n              sect/cluster: %u", &Level1_T::sectorsPerCluster},
    {"\n       vol size (clusters): %-8u (clust = clustor)", &Level1_T::volumeSizeInClusters},
    {"\n               freed clust: %u", &Level1_T::freedClusters},
    {"\n   suballoc freeable clust: %-8u (s.a. = suballoc)", &Level1_T::subAllocFreeableClusters},
    {"\n       freeable limbo sect: %u", &Level1_T::freeableLimboSectors},
    {"\n   non freeable limbo sect: %u", &Level1_T::nonFreeableLimboSectors},
    {"\nnon freeable avail s.a. sect: %u", &Level1_T::nonFreeableAvailSubAllocSectors},
    {"\n      not usable s.a. sect: %u", &Level1_T::notUsableSubAllocSectors},
    {"\n                s.a. clust: %u", &Level1_T::subAllocClusters},
    {"\n              data streams: %-8u (d.s. = data stream)", &Level1_T::dataStreamsCount},
    {"\n                limbo d.s.: %u", &Level1_T::limboDataStreamsCount},
    {"\noldest deleted file (tick): %-8u (1 tick = 1/18th sec.)",
     &Level1_T::oldestDeletedFileAgeInTicks},
    {"\n               compr. d.s.: %u", &Level1_T::compressedDataStreamsCount},
    {"\n     compressed limbo d.s.: %-8u (compr = compressed)",
     &Level1_T::compressedLimboDataStreamsCount},
    {"\n       uncompressable d.s.: %u", &Level1_T::unCompressableDataStreamsCount},
    {"\n       pre-compressed sect: %u", &Level1_T::preCompressedSectors},
    {"\n        compressed sectors: %u", &Level1_T::compressedSectors},
    {"\n            migrated files: %u", &Level1_T::migratedFiles},
    {"\n          migrated sectors: %u", &Level1_T::migratedSectors},
    {"\n         clust used by FAT: %u", &Level1_T::clustersUsedByFAT},
    {"\n clust used by Directories: %u", &Level1_T::clustersUsedByDirectories},
    {"\n  clust used by ext. dirs.: %u", &Level1_T::clustersUsedByExtendedDirs},
    {"\n   total directory entries: %u", &Level1_T::totalDirectoryEntries},
    {"\n       unused dir. entries: %u", &Level1_T::unUsedDirectoryEntries},
    {"\n    total ext. dir extants: %u", &Level1_T::totalExtendedDirectoryExtants},
    {"\n   unused ext. dir extants: %u", &Level1_T::unUsedExtendedDirectoryExtants},
    {"\n   ext. attributes defined: %-8u (attr. = attributes)",
     &Level1_T::extendedAttributesDefined},
    {"\n   ext. attr. extants used: %u", &Level1_T::extendedAttributeExtantsUsed},
    {"\n             DS object ID: %u", &Level1_T::directoryServicesObjectID},
};

// The level-2 record's own time of last change is not reported.
const Level_Line_T<Level2_T> level2Lines[] = {
    {"\n       volume active count: %u", &Level2_T::volumeActiveCount},
    {"\n          volume use count: %u", &Level2_T::volumeUseCount},
    {"\n              mac root ids: %u", &Level2_T::mACRootIDs},
    {"\n    volume reference count: %u", &Level2_T::volumeReferenceCount},
    {"\n   compression lower limit: %u", &Level2_T::compressionLowerLimit},
    {"\n            oustanding IOs: %u", &Level2_T::outstandingIOs},
    {"\n      oustanding compr IOs: %u", &Level2_T::outstandingCompressionIOs},
    {"\n     compression IOs limit: %u", &Level2_T::compressionIOsLimit},
};

// The array reference lets the compiler work out N, so no row count has to be kept in step with a
// table. Record is deduced from both arguments, which means that a level 1 table with a level 2
// record does not compile.
template <typename Record, size_t N>
void PrintLevelLines(const Level_Line_T<Record> (&lines)[N], const Record* record) {
    // varprint gets exactly one unsigned argument per row, so a format with a second conversion,
    // or with %s, would read an argument that was not passed.
    for (const Level_Line_T<Record>& line : lines)
        varprint(line.format, static_cast<unsigned>(record->*line.field));
}

} // namespace

// Expects a record already filled by a level 1 query; the numbers are printed as they stand, with
// no check here.
void PrintVolumeLevel1(const VOLUME_INFO_BY_LEVEL_DEF* volInfo1) {
    PrintLevelLines(level1Lines, volInfo1);
    char timeText[32];
    FormatCtimeText(volInfo1->volumeLastModifiedDateAndTime, timeText, sizeof timeText);
    varprint("\n        volumeLastModified: %s", timeText);
}

// Expects a record filled by a level 2 query. DisplayVolume calls it after the level 1 lines, so
// these rows continue that block without a heading of their own.
void PrintVolumeLevel2(const VOLUME_INFO_BY_LEVEL_DEF2* volInfo2) {
    PrintLevelLines(level2Lines, volInfo2);
}

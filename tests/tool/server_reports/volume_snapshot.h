// The network of the volume tests: FS1 (connected) with the volumes SYS, DATA and BIG, FS2 (not
// connected) with VOL1 and VOL2, FS3 without a network address, and the Volume objects on them.
#pragma once

#include <string>

namespace treescan::testing {

// BIG has segmentCount segments (the segment record holds 42).
inline std::string VolumeSnapshot(const std::string& faults = "", int segmentCount = 42) {
    // BIG gets restrictions with ids 1 to 25 and a limit of 100 times the id, so a limit
    // identifies its row: id 1 has 100, id 25 has 2500. The ten leading blanks nest the items
    // under the restrictions key, which stands at eight; a different depth could change the YAML
    // structure.
    std::string restrictions;
    for (int i = 1; i <= 25; ++i)
        restrictions +=
            "          - {id: " + std::to_string(i) + ", limit: " + std::to_string(100 * i) + "}\n";
    std::string segments;
    // Devices are numbered from 0, so the default of 42 segments gives devices 0 to 41. With a
    // segmentCount of 0 or less the loop adds nothing, and BIG keeps a segments key with no list
    // under it.
    for (int i = 0; i < segmentCount; ++i)
        segments += "          - {device: " + std::to_string(i) + ", offset: 0, size: 16}\n";
    // Blanks and line breaks inside the raw strings are YAML, so these lines can't be re-indented
    // with the code around them. TWO_HOSTS pairs its two lists by position: FS2 with VOL2, then
    // FS1 with SYS. The second segment size and the second limit of SYS are 4294967295, the
    // largest 32-bit unsigned value. The faults text is appended as it is after the last server,
    // so it must bring its own indentation and line breaks; a top-level key has to start in the
    // first column.
    return R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    partition_root: true
    children:
      - name: CN=FS1
        class: [File Server, Top]
        attributes: {Network Address: {type: 0, hex: "00000001 000000000001 0451"}}
      - name: CN=FS2
        class: [File Server, Top]
        attributes: {Network Address: {type: 0, hex: "00000002 000000000001 0451"}}
      - {name: CN=FS3, class: [File Server, Top]}
      - name: CN=FS1_SYS
        class: [Volume, Top]
        attributes: {Host Server: CN=FS1.O=Acme, Host Resource Name: SYS}
      - name: CN=FS1_DATA
        class: [Volume, Top]
        attributes: {Host Server: CN=FS1.O=Acme, Host Resource Name: DATA}
      - name: CN=FS1_BIG
        class: [Volume, Top]
        attributes: {Host Server: CN=FS1.O=Acme, Host Resource Name: BIG}
      - name: CN=FS2_VOL1
        class: [Volume, Top]
        attributes: {Host Server: CN=FS2.O=Acme, Host Resource Name: VOL1}
      - name: CN=FS2_VOL2
        class: [Volume, Top]
        attributes: {Host Server: CN=FS2.O=Acme, Host Resource Name: VOL2}
      - name: CN=FS3_SYS
        class: [Volume, Top]
        attributes: {Host Server: CN=FS3.O=Acme, Host Resource Name: SYS}
      - name: CN=TWO_HOSTS
        class: [Volume, Top]
        attributes: {Host Server: [CN=FS2.O=Acme, CN=FS1.O=Acme], Host Resource Name: [VOL2, SYS]}
      - {name: CN=NO_HOST, class: [Volume, Top]}
servers:
  - name: CN=FS1.O=Acme
    connected: true
    volumes:
      - name: SYS
        number: 0
        segments: [{device: 0, offset: 0, size: 102400}, {device: 1, offset: 2048, size: 4294967295}]
        restrictions: [{id: 0x01000005, limit: 2048}, {id: 7, limit: 0xFFFFFFFF}]
        info: {totalBlocks: 25600, sectorsPerBlock: 8, availableBlocks: 12000,
               totalDirEntries: 9216, availableDirEntries: 4000, volRemovableFlag: false}
        level1: {volumeType: 0, statusFlagBits: 0x8030000, sectorSize: 512, sectorsPerCluster: 8,
                 volumeSizeInClusters: 70000, freedClusters: 65536, dataStreamsCount: 123456789,
                 directoryServicesObjectID: 0x01000005, volumeLastModifiedDateAndTime: 760000000}
        level2: {volumeActiveCount: 1, volumeUseCount: 2, mACRootIDs: 3,
                 volumeLastModifiedDateAndTime: 99, volumeReferenceCount: 4,
                 compressionLowerLimit: 256, outstandingIOs: 5, outstandingCompressionIOs: 6,
                 compressionIOsLimit: 16}
      - name: DATA
        number: 1
        info: {volRemovableFlag: true}
      - name: BIG
        number: 2
        segments:
)" + segments +
           R"(        restrictions:
)" + restrictions +
           R"(  - name: CN=FS2.O=Acme
    volumes:
      - {name: VOL1, number: 0}
      - {name: VOL2, number: 1}
  - name: CN=FS3.O=Acme
    volumes:
      - {name: SYS, number: 0}
)" + faults;
}

} // namespace treescan::testing

// The network's Client SDK as the tool sees it: directory services, connections, volumes,
// client initialisation, locale conventions and Unicode tables.
//
// Every operation returns a completion code: 0 for success, a negative directory or client code,
// or a requester code 0x88nn (which reads as a negative 16-bit number). Records are plain C
// layouts; value records point into storage that the caller owns.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types and limits

typedef int16_t DSCCODE;          // completion code of every operation
typedef uint32_t DSContextHandle; // directory context
typedef uint16_t NetConnHandle;   // workstation connection to one file server

struct Buf_T;           // request or result buffer, owned by the client
struct Filter_Cursor_T; // filter expression under construction

constexpr uint32_t DEFAULT_MESSAGE_LEN = 4096; // the buffer size the tool always asks for
constexpr int32_t NO_MORE_ITERATIONS =
    -1; // iteration handle before the first / after the last portion
constexpr uint32_t MAX_SCHEMA_NAME_CHARS = 32; // attribute and class names of the network
// The longest attribute or class name the client hands out (DSGetAttrDef, DSGetClassDef,
// DSGetClassItem, DSGetAttrName), and so the room of a caller's name buffer less its terminator:
// an LDAP directory's names may be longer than the network's (Active Directory's go up to 53
// characters), up to the 256 of AD's lDAPDisplayName.
constexpr uint32_t MAX_LONG_SCHEMA_NAME_CHARS = 256;
constexpr uint32_t MAX_DN_CHARS = 256; // object names and string values
constexpr uint32_t MAX_DN_BYTES = 514; // room the client may fill when asked for a name

// Context keys and flags (DSGetContext / DSSetContext).
constexpr int DCK_FLAGS = 1;
constexpr int DCK_CONFIDENCE = 2;
constexpr int DCK_NAME_CONTEXT = 3;
constexpr uint32_t DCV_DEREF_ALIASES = 0x1;
constexpr uint32_t DCV_XLATE_STRINGS = 0x2;
constexpr uint32_t DCV_TYPELESS_NAMES = 0x4;
constexpr uint32_t DCV_ASYNC_MODE = 0x8;
constexpr uint32_t DCV_CANONICALIZE_NAMES = 0x10;
constexpr uint32_t DCV_DEFAULT_FLAGS =
    DCV_DEREF_ALIASES | DCV_XLATE_STRINGS | DCV_TYPELESS_NAMES | DCV_CANONICALIZE_NAMES;

// Request operations given to DSInitBuf.
constexpr uint32_t DSV_READ = 3;
constexpr uint32_t DSV_READ_ATTR_DEF = 12;
constexpr uint32_t DSV_READ_CLASS_DEF = 15;
constexpr uint32_t DSV_SEARCH_FILTER = 28;
constexpr uint32_t DSV_SEARCH = 6;

// Information types.
constexpr uint32_t DS_ATTRIBUTE_NAMES = 0; // DSRead, DSSearch
constexpr uint32_t DS_ATTRIBUTE_VALUES = 1;
constexpr uint32_t DS_ATTR_DEF_NAMES = 0; // DSReadAttrDef
constexpr uint32_t DS_ATTR_DEFS = 1;
constexpr uint32_t DS_CLASS_DEF_NAMES = 0;     // DSReadClassDef
constexpr uint32_t DS_CLASS_DEFS = 1;          // as defined
constexpr uint32_t DS_EXPANDED_CLASS_DEFS = 2; // with everything inherited

// Search scopes.
constexpr uint32_t DS_SEARCH_ENTRY = 0;
constexpr uint32_t DS_SEARCH_SUBORDINATES = 1;
constexpr uint32_t DS_SEARCH_SUBTREE = 2;

// Filter tokens (DSAddFilterToken).
constexpr uint32_t FTOK_END = 0;
constexpr uint32_t FTOK_OR = 1;
constexpr uint32_t FTOK_AND = 2;
constexpr uint32_t FTOK_NOT = 3;
constexpr uint32_t FTOK_LPAREN = 4;
constexpr uint32_t FTOK_RPAREN = 5;
constexpr uint32_t FTOK_AVAL = 6;
constexpr uint32_t FTOK_EQ = 7;
constexpr uint32_t FTOK_ANAME = 14;
constexpr uint32_t FTOK_PRESENT = 15;

// Object flags (Object_Info_T::objectFlags).
constexpr uint32_t DS_ALIAS_ENTRY = 0x1;
constexpr uint32_t DS_PARTITION_ROOT = 0x2;
constexpr uint32_t DS_CONTAINER_ENTRY = 0x4;

// Class flags (Class_Info_T::classFlags).
constexpr uint32_t DS_CONTAINER_CLASS = 0x01;
constexpr uint32_t DS_EFFECTIVE_CLASS = 0x02;
constexpr uint32_t DS_NONREMOVABLE_CLASS = 0x04;
constexpr uint32_t DS_AMBIGUOUS_NAMING = 0x08;
constexpr uint32_t DS_AMBIGUOUS_CONTAINMENT = 0x10;

// Attribute flags (Attr_Info_T::attrFlags).
constexpr uint32_t DS_SINGLE_VALUED_ATTR = 0x0001;
constexpr uint32_t DS_SIZED_ATTR = 0x0002;
constexpr uint32_t DS_NONREMOVABLE_ATTR = 0x0004;
constexpr uint32_t DS_READ_ONLY_ATTR = 0x0008;
constexpr uint32_t DS_HIDDEN_ATTR = 0x0010;
constexpr uint32_t DS_STRING_ATTR = 0x0020;
constexpr uint32_t DS_SYNC_IMMEDIATE = 0x0040;
constexpr uint32_t DS_PUBLIC_READ = 0x0080;
constexpr uint32_t DS_SERVER_READ = 0x0100;
constexpr uint32_t DS_WRITE_MANAGED = 0x0200;
constexpr uint32_t DS_PER_REPLICA = 0x0400;
// Our client's own mark, beyond the flags the attribute line shows: the attribute's values are
// 42-byte login time maps, drawn as a week grid whatever the attribute's name (AD's logonHours).
constexpr uint32_t DS_TIME_MAP_ATTR = 0x00010000;

// Syntax IDs.
enum : uint32_t {
    SYN_UNKNOWN = 0,
    SYN_DIST_NAME = 1,
    SYN_CE_STRING = 2,
    SYN_CI_STRING = 3,
    SYN_PR_STRING = 4,
    SYN_NU_STRING = 5,
    SYN_CI_LIST = 6,
    SYN_BOOLEAN = 7,
    SYN_INTEGER = 8,
    SYN_OCTET_STRING = 9,
    SYN_TEL_NUMBER = 10,
    SYN_FAX_NUMBER = 11,
    SYN_NET_ADDRESS = 12,
    SYN_OCTET_LIST = 13,
    SYN_EMAIL_ADDRESS = 14,
    SYN_PATH = 15,
    SYN_REPLICA_POINTER = 16,
    SYN_OBJECT_ACL = 17,
    SYN_PO_ADDRESS = 18,
    SYN_TIMESTAMP = 19,
    SYN_CLASS_NAME = 20,
    SYN_STREAM = 21,
    SYN_COUNTER = 22,
    SYN_BACK_LINK = 23,
    SYN_TIME = 24,
    SYN_TYPED_NAME = 25,
    SYN_HOLD = 26,
    SYN_INTERVAL = 27,
    SYNTAX_COUNT = 28
};

// Replica types (partition listings, Replica Pointer values).
constexpr uint32_t RT_MASTER = 0;
constexpr uint32_t RT_SECONDARY = 1;
constexpr uint32_t RT_READONLY = 2;
constexpr uint32_t RT_SUBREF = 3;

// Connection types for DSGetConnectionSlot.
constexpr uint8_t NET_CONNECTION_TYPE_NEW = 4;

// Completion codes the client produces.
constexpr DSCCODE ERR_NOT_ENOUGH_MEMORY = -301;
constexpr DSCCODE ERR_BAD_KEY = -302;
constexpr DSCCODE ERR_BAD_CONTEXT = -303;
constexpr DSCCODE ERR_BUFFER_FULL = -304;
constexpr DSCCODE ERR_LIST_EMPTY = -305; // DSGetOmission: past the last omission
constexpr DSCCODE ERR_BAD_SYNTAX = -306;
constexpr DSCCODE ERR_BUFFER_EMPTY = -307;
constexpr DSCCODE ERR_BAD_VERB = -308;
constexpr DSCCODE ERR_FILTER_TREE_EMPTY = -313;
constexpr DSCCODE ERR_INVALID_OBJECT_NAME = -314;
constexpr DSCCODE ERR_SYSTEM_ERROR = -319;
constexpr DSCCODE ERR_INVALID_HANDLE = -322;
constexpr DSCCODE ERR_BUFFER_ZERO_LENGTH = -323;
constexpr DSCCODE ERR_CONTEXT_CREATION = -328;
constexpr DSCCODE ERR_NULL_POINTER = -331;
constexpr DSCCODE ERR_INVALID_FILTER_SYNTAX = -332;
constexpr DSCCODE ERR_NO_CONNECTION = -333;
constexpr DSCCODE ERR_UNICODE_FILE_NOT_FOUND = -348;
constexpr DSCCODE ERR_UNICODE_ALREADY_LOADED = -349;
constexpr DSCCODE ERR_DN_TOO_LONG = -353;
constexpr DSCCODE ERR_NO_SUCH_ENTRY = -601;
constexpr DSCCODE ERR_NO_SUCH_VALUE = -602;
constexpr DSCCODE ERR_NO_SUCH_ATTRIBUTE = -603;
constexpr DSCCODE ERR_NO_SUCH_CLASS = -604;
constexpr DSCCODE ERR_NO_SUCH_PARTITION = -605;
constexpr DSCCODE ERR_TRANSPORT_FAILURE = -625;
constexpr DSCCODE ERR_NO_REFERRALS = -634;
constexpr DSCCODE ERR_INVALID_REQUEST = -641;
constexpr DSCCODE ERR_INVALID_ITERATION = -642;
constexpr DSCCODE ERR_INSUFFICIENT_BUFFER = -649;
constexpr DSCCODE ERR_NO_ACCESS = -672;
constexpr DSCCODE ERR_AUDITING_FAILED = -682;
constexpr DSCCODE INVALID_CONNECTION = (DSCCODE)0x8801; // no connection to that address
constexpr DSCCODE NO_CONNECTION_TO_SERVER = (DSCCODE)0x880F;
constexpr DSCCODE INVALID_PARAMETER = (DSCCODE)0x8836;

// ---------------------------------------------------------------------------------------------
// Records

struct Asn1ID_T {
    uint32_t length;
    uint8_t data[32];
};

struct Object_Info_T {
    uint32_t objectFlags;
    uint32_t subordinateCount;
    int32_t modificationTime; // seconds since 1970-01-01 00:00 UTC
    char baseClass[68];
};

struct Attr_Info_T {
    uint32_t attrFlags;
    uint32_t attrSyntaxID;
    uint32_t attrLower;
    uint32_t attrUpper;
    Asn1ID_T asn1ID;
};

struct Class_Info_T {
    uint32_t classFlags;
    Asn1ID_T asn1ID;
};

struct Net_Address_T {
    uint32_t addressType;
    uint32_t addressLength;
    uint8_t* address;
};

// Network address types.
constexpr uint32_t NT_IPX = 0;
constexpr uint32_t NT_IP = 1;
constexpr uint32_t NT_SDLC = 2;
constexpr uint32_t NT_TOKENRING_ETHERNET = 3;
constexpr uint32_t NT_OSI = 4;
constexpr uint32_t NT_APPLETALK = 5;
constexpr uint32_t NT_COUNT = 7;

// Value records, one per syntax, as DSGetAttrVal lays them out. Each value arrives as its record
// followed by the data its pointers reference, in one block of DSComputeAttrValSize bytes. The
// text syntaxes (1 to 5, 10 and 20) arrive as the zero-terminated text itself.
struct Unknown_Attr_T { // 0
    char* attrName;
    uint32_t syntaxID;
    uint32_t valueLen;
    uint8_t* value;
};

struct CI_List_T { // 6, one element of a chain; an empty list is one element whose s is null
    CI_List_T* next;
    char* s;
};

typedef uint8_t Boolean_T; // 7
typedef int32_t Integer_T; // 8

struct Octet_String_T { // 9; also the value record of 21 (Stream), empty: streams are read
                        // through DSOpenStream
    uint32_t length;
    uint8_t* data;
};

struct Bit_String_T {
    uint32_t numOfBits;
    uint8_t* data;
};

struct Fax_Number_T { // 11
    char* telephoneNumber;
    Bit_String_T parameters;
};

struct Octet_List_T {   // 13, one element of a chain; an empty list is one element of length 0
    Octet_List_T* next; // whose data is null and whose next is null
    uint32_t length;
    uint8_t* data;
};

struct EMail_Address_T { // 14
    uint32_t type;
    char* address;
};

struct Path_T { // 15
    uint32_t nameSpaceType;
    char* volumeName;
    char* path;
};

struct Replica_Pointer_T { // 16; count addresses follow, the first in replicaAddressHint
    char* serverName;
    int32_t replicaType;
    int32_t replicaNumber;
    uint32_t count;
    Net_Address_T replicaAddressHint[1];
};

struct Object_ACL_T { // 17
    char* protectedAttrName;
    char* subjectName;
    uint32_t privileges;
};

typedef char* Postal_Address_T[6]; // 18; lines the value lacks are empty texts

struct DS_TimeStamp_T { // 19
    uint32_t wholeSeconds;
    uint32_t eventID;
};

typedef uint32_t Counter_T; // 22

struct Back_Link_T { // 23
    uint32_t remoteID;
    char* objectName;
};

typedef uint32_t Time_T; // 24, seconds since 1970

struct Typed_Name_T { // 25
    char* objectName;
    uint32_t level;
    uint32_t interval;
};

struct Hold_T { // 26
    char* objectName;
    uint32_t amount;
};

typedef uint32_t Interval_T; // 27, seconds

// A little-endian field of a packed record: the same bytes on every host.
template <typename T> struct LittleEndian {
    uint8_t bytes[sizeof(T)];
    constexpr operator T() const {
        T v = 0;
        for (unsigned i = sizeof(T); i-- > 0;)
            v = static_cast<T>((v << 8) | bytes[i]);
        return v;
    }
    constexpr LittleEndian& operator=(T v) {
        for (unsigned i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        return *this;
    }
};
typedef LittleEndian<uint16_t> LE16;
typedef LittleEndian<uint32_t> LE32;

// Print-server printer configuration, the value of "Printer Configuration": 1072 bytes.
#pragma pack(push, 1)
struct NetPS_Parallel_t {
    LE16 portNumber;
    LE16 startFlag;
    LE16 useInterrupts;
    LE16 irqNumber;
};
struct NetPS_Serial_t {
    LE16 portNumber;
    LE16 startFlag;
    LE16 useInterrupts;
    LE16 irqNumber;
    LE16 useXonXoff;
    LE16 baudRate;
    LE16 dataBits;
    LE16 stopBits;
    LE16 parity;
};
struct NetPS_AppleTalk_t {
    char netPrinterName[34];
    char netPrinterType[34];
    char netPrinterZone[34];
    LE16 hideFlag;
    LE16 errorFlag;
};
struct NetPS_Unix_t {
    char hostName[256];
    char hostPrinter[256];
};
struct NetPS_Aio_t {
    LE16 reserved1;
    LE16 startFlag;
    LE16 hardwareType;
    uint8_t boardNumber;
    uint8_t portNumber;
    uint8_t useXonXoff;
    uint8_t aioMgr;
    LE16 baudRate;
    LE16 dataBits;
    LE16 stopBits;
    LE16 parity;
};
struct NetPS_PConfig {
    LE16 printerType;
    LE16 currentForm;
    LE16 bufferSize;
    LE16 serviceMode;
    LE16 pollTime;
    LE16 bannerType;
    LE32 length;
    char driverName[9];
    char reserved_for_future[23];
    union {
        NetPS_Parallel_t parallel;
        NetPS_Serial_t serial;
        NetPS_AppleTalk_t appleTalk;
        NetPS_Unix_t unixPrinter;
        NetPS_Aio_t aio;
        uint8_t raw[1024];
    } type;
};
#pragma pack(pop)
static_assert(sizeof(NetPS_PConfig) == 1072, "printer configuration is 1072 bytes");

// Printer types (NetPS_PConfig::printerType).
constexpr uint16_t PS_DEFINED_ELSEWHERE = 0xFFFF;
constexpr uint16_t PS_OTHER = 0;
constexpr uint16_t PS_PARALLEL = 1;
constexpr uint16_t PS_SERIAL = 2;
constexpr uint16_t PS_EXTENDED_NETWORK = 3;
constexpr uint16_t PS_APPLETALK = 4;
constexpr uint16_t PS_UNIX = 5;
constexpr uint16_t PS_AIO = 6;

// Container audit status (DSGetContainerAuditStats): 32 bytes.
struct NetContainerAuditStatus {
    uint16_t auditingVersionDate;
    uint16_t auditFileVersionDate;
    int32_t auditingEnabledFlag;
    int32_t containerAuditFileSize;
    int32_t containerAuditConfigFileSize;
    int32_t containerAuditFileMaxSize;
    int32_t containerAuditFileSizeThreshold;
    int32_t auditRecordCount;
    int32_t historyRecordCount;
};
static_assert(sizeof(NetContainerAuditStatus) == 32, "audit status is 32 bytes");

// Volume records.
struct SERVER_AND_VCONSOLE_INFO {
    uint32_t currentServerTime;
    uint8_t vconsoleVersion;
    uint8_t vconsoleRevision;
    uint16_t reserved;
};

struct VOLUME_SEGMENT {
    uint32_t volumeSegmentDeviceNum;
    uint32_t volumeSegmentOffset;
    uint32_t volumeSegmentSize;
};

constexpr uint32_t MAX_VOLUME_SEGMENTS = 42;

struct NetFSE_VOLUME_SEGMENT_LIST {
    SERVER_AND_VCONSOLE_INFO serverTimeAndVConsoleInfo;
    uint16_t reserved;
    uint32_t numOfVolumeSegments;
    VOLUME_SEGMENT volumeSegment[MAX_VOLUME_SEGMENTS];
};

constexpr uint32_t MAX_VOLUME_RESTRICTIONS = 12;

struct NetVolumeRestrictions {
    uint8_t numberOfEntries;
    struct {
        uint32_t objectID;
        uint32_t restriction; // in 4 KB blocks
    } resInfo[MAX_VOLUME_RESTRICTIONS];
};

struct VOLUME_INFO_BY_LEVEL_DEF {
    uint32_t volumeType;
    uint32_t statusFlagBits;
    uint32_t sectorSize;
    uint32_t sectorsPerCluster;
    uint32_t volumeSizeInClusters;
    uint32_t freedClusters;
    uint32_t subAllocFreeableClusters;
    uint32_t freeableLimboSectors;
    uint32_t nonFreeableLimboSectors;
    uint32_t nonFreeableAvailSubAllocSectors;
    uint32_t notUsableSubAllocSectors;
    uint32_t subAllocClusters;
    uint32_t dataStreamsCount;
    uint32_t limboDataStreamsCount;
    uint32_t oldestDeletedFileAgeInTicks;
    uint32_t compressedDataStreamsCount;
    uint32_t compressedLimboDataStreamsCount;
    uint32_t unCompressableDataStreamsCount;
    uint32_t preCompressedSectors;
    uint32_t compressedSectors;
    uint32_t migratedFiles;
    uint32_t migratedSectors;
    uint32_t clustersUsedByFAT;
    uint32_t clustersUsedByDirectories;
    uint32_t clustersUsedByExtendedDirs;
    uint32_t totalDirectoryEntries;
    uint32_t unUsedDirectoryEntries;
    uint32_t totalExtendedDirectoryExtants;
    uint32_t unUsedExtendedDirectoryExtants;
    uint32_t extendedAttributesDefined;
    uint32_t extendedAttributeExtantsUsed;
    uint32_t directoryServicesObjectID;
    uint32_t volumeLastModifiedDateAndTime;
};

struct VOLUME_INFO_BY_LEVEL_DEF2 {
    uint32_t volumeActiveCount;
    uint32_t volumeUseCount;
    uint32_t mACRootIDs;
    uint32_t volumeLastModifiedDateAndTime;
    uint32_t volumeReferenceCount;
    uint32_t compressionLowerLimit;
    uint32_t outstandingIOs;
    uint32_t outstandingCompressionIOs;
    uint32_t compressionIOsLimit;
};

struct NetFSE_VOLUME_INFO_BY_LEVEL {
    SERVER_AND_VCONSOLE_INFO serverTimeAndVConsoleInfo;
    uint16_t reserved;
    union {
        VOLUME_INFO_BY_LEVEL_DEF vol1;
        VOLUME_INFO_BY_LEVEL_DEF2 vol2;
    } volumeInfo;
};

// What the client left out of what it served (DSGetOmission): where, why and how many objects
// or values (0 when it does not know). Both texts are terminated; a text longer than its field is
// cut between two characters.
constexpr uint32_t MAX_OMISSION_REASON_CHARS = 127;
struct DS_Omission_T {
    char place[MAX_DN_CHARS + 1]; // a full name, or the DN of what an LDAP server left out
    char reason[MAX_OMISSION_REASON_CHARS + 1];
    uint32_t count;
};

// Locale conventions (NetLlocaleconv).
struct Llconv {
    char decimal_point[4];
    char thousands_sep[4];
    char grouping[4];
    char int_curr_symbol[8];
    char currency_symbol[4];
    char mon_decimal_point[4];
    char mon_thousands_sep[4];
    char mon_grouping[8];
    char positive_sign[4];
    char negative_sign[4];
    char int_frac_digits;
    char frac_digits;
    char p_cs_precedes;
    char p_sep_by_space;
    char n_cs_precedes;
    char n_sep_by_space;
    char p_sign_posn;
    char n_sign_posn;
    int code_page;
    int country_id;
    char data_list_separator[2];
    char date_separator[2];
    char time_separator[2];
    char time_format;
    int date_format;
    char reserved[50];
};

constexpr int LC_ALL_CATEGORIES = 0;

// A routine that frees one filter value (DSPutFilter); may be null.
typedef int (*FilterValueFree)(uint32_t syntax, void* value);

// ---------------------------------------------------------------------------------------------
// Operations

// Client initialisation: loads the directory (the snapshot named by DS_DIRECTORY, or the
// built-in sample network). Both arguments are reserved and must be null.
DSCCODE NetCallsInit(void* reserved1, void* reserved2);

// Omissions: what the client left out of what it served since NetCallsInit (a server's size
// limit, an entry it refused, a referral it did not follow, a value it cut), in the order first
// met; one place and reason is one omission, its counts added. index counts from 0; past the last
// is ERR_LIST_EMPTY.
DSCCODE DSGetOmission(uint32_t index, DS_Omission_T* omission);

// Locale and Unicode tables.
char* NetLsetlocale(int category, const char* locale);
Llconv* NetLlocaleconv(Llconv* conventions);
DSCCODE NetInitUnicodeTables(int countryCode, int codePage);
DSCCODE NetFreeUnicodeTables(void);

// Contexts.
DSContextHandle DSCreateContext(void); // ERR_CONTEXT_CREATION (as unsigned) when none can be had
DSCCODE DSFreeContext(DSContextHandle context);
DSCCODE DSGetContext(DSContextHandle context, int key, void* value);
DSCCODE DSSetContext(DSContextHandle context, int key, const void* value);

// Buffers.
DSCCODE DSAllocBuf(uint32_t size, Buf_T** buf);
DSCCODE DSFreeBuf(Buf_T* buf);
DSCCODE DSInitBuf(DSContextHandle context, uint32_t operation, Buf_T* buf);
DSCCODE DSPutAttrName(DSContextHandle context, Buf_T* buf, const char* attrName);

// Names.
DSCCODE DSAbbreviateName(DSContextHandle context, const char* inName, char* abbreviatedName);

// Listing.
DSCCODE DSList(DSContextHandle context, const char* object, int32_t* iterationHandle,
               Buf_T* subordinates);
DSCCODE DSGetObjectCount(DSContextHandle context, Buf_T* buf, uint32_t* objectCount);
DSCCODE DSGetObjectName(DSContextHandle context, Buf_T* buf, char* objectName, uint32_t* attrCount,
                        Object_Info_T* objectInfo);
DSCCODE DSReadObjectInfo(DSContextHandle context, const char* object, char* distinguishedName,
                         Object_Info_T* objectInfo);
DSCCODE DSGetPartitionRoot(DSContextHandle context, const char* objectName, char* partitionRoot);

// Reading attributes.
DSCCODE DSRead(DSContextHandle context, const char* object, uint32_t infoType, uint8_t allAttrs,
               Buf_T* attrNames, int32_t* iterationHandle, Buf_T* objectInfo);
DSCCODE DSGetAttrCount(DSContextHandle context, Buf_T* buf, uint32_t* attrCount);
DSCCODE DSGetAttrName(DSContextHandle context, Buf_T* buf, char* attrName, uint32_t* attrValCount,
                      uint32_t* syntaxID);
DSCCODE DSComputeAttrValSize(DSContextHandle context, Buf_T* buf, uint32_t syntaxID,
                             uint32_t* attrValSize);
DSCCODE DSGetAttrVal(DSContextHandle context, Buf_T* buf, uint32_t syntaxID, void* attrVal);

// Schema.
DSCCODE DSReadAttrDef(DSContextHandle context, uint32_t infoType, uint8_t allAttrs,
                      Buf_T* attrNames, int32_t* iterationHandle, Buf_T* attrDefs);
DSCCODE DSGetAttrDef(DSContextHandle context, Buf_T* buf, char* attrName, Attr_Info_T* attrInfo);
DSCCODE DSReadClassDef(DSContextHandle context, uint32_t infoType, uint8_t allClasses,
                       Buf_T* classNames, int32_t* iterationHandle, Buf_T* classDefs);
DSCCODE DSGetClassDefCount(DSContextHandle context, Buf_T* buf, uint32_t* classDefCount);
DSCCODE DSGetClassDef(DSContextHandle context, Buf_T* buf, char* className,
                      Class_Info_T* classInfo);
DSCCODE DSGetClassItemCount(DSContextHandle context, Buf_T* buf, uint32_t* itemCount);
DSCCODE DSGetClassItem(DSContextHandle context, Buf_T* buf, char* itemName);

// Searching.
DSCCODE DSAllocFilter(Filter_Cursor_T** cursor);
DSCCODE DSAddFilterToken(Filter_Cursor_T* cursor, uint32_t token, const void* value,
                         uint32_t syntax);
DSCCODE DSPutFilter(DSContextHandle context, Buf_T* buf, Filter_Cursor_T* cursor,
                    FilterValueFree freeValue); // the cursor belongs to the client afterwards
DSCCODE DSFreeFilter(Filter_Cursor_T* cursor, FilterValueFree freeValue);
DSCCODE DSSearch(DSContextHandle context, const char* baseObjectName, uint32_t scope,
                 uint8_t searchAliases, Buf_T* filter, uint32_t infoType, uint8_t allAttrs,
                 Buf_T* attrNames, int32_t* iterationHandle, int32_t countObjectsToSearch,
                 int32_t* countObjectsSearched, Buf_T* objectInfo);

// Streams: an open stream is an ordinary file descriptor, read with read() until end of file
// and closed with close().
DSCCODE DSOpenStream(DSContextHandle context, const char* objectName, const char* attrName,
                     uint32_t flags, int* fileHandle);
constexpr uint32_t DS_READ_STREAM = 1;

// Partitions.
DSCCODE DSListPartitions(DSContextHandle context, int32_t* iterationHandle, const char* server,
                         Buf_T* partitions);
DSCCODE DSGetServerName(DSContextHandle context, Buf_T* buf, char* serverName,
                        uint32_t* partitionCount);
DSCCODE DSGetPartitionInfo(DSContextHandle context, Buf_T* buf, char* partitionName,
                           uint32_t* replicaType);

// Auditing.
DSCCODE DSAuditGetObjectID(DSContextHandle context, const char* objectName, NetConnHandle* conn,
                           uint32_t* objectID);
DSCCODE DSGetContainerAuditStats(NetConnHandle conn, uint32_t objectID,
                                 NetContainerAuditStatus* status, uint16_t statusSize);

// Connections.
DSCCODE NetGetConnectionIDFromAddress(uint8_t transportType, uint32_t addressLength,
                                      const uint8_t* address, NetConnHandle* conn);
DSCCODE DSGetConnectionSlot(uint8_t connType, uint8_t transportType, uint32_t addressLength,
                            const uint8_t* address, NetConnHandle* conn);

// Volumes.
DSCCODE NetGetVolumeNumber(NetConnHandle conn, const char* volumeName, uint16_t* volumeNumber);
DSCCODE NetGetVolumeSegmentList(NetConnHandle conn, uint32_t volumeNumber,
                                NetFSE_VOLUME_SEGMENT_LIST* segmentList);
DSCCODE NetScanVolDiskRestrictions(NetConnHandle conn, uint8_t volumeNumber, uint32_t* sequence,
                                   NetVolumeRestrictions* restrictions);
DSCCODE NetGetVolumeInfoWithNumber(NetConnHandle conn, uint16_t volumeNumber, char* volumeName,
                                   uint16_t* totalBlocks, uint16_t* sectorsPerBlock,
                                   uint16_t* availableBlocks, uint16_t* totalDirEntries,
                                   uint16_t* availableDirEntries, uint16_t* volIsRemovable);
DSCCODE NetGetVolumeInfoByLevel(NetConnHandle conn, uint32_t volumeNumber, uint32_t infoLevel,
                                NetFSE_VOLUME_INFO_BY_LEVEL* volumeInfo);

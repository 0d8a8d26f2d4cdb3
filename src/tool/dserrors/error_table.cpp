// The message of every completion code the tool can meet, range by range.
#include "tool/dserrors/error_table.h"

// ErrorMessage scans these rows from the first to the last and returns the first match, so the
// order of the ranges does not affect a lookup, but a second row for a code would never be
// reached. A code without a row, such as -636, gives null, and PrintError then shows it as
// 0xFFFFFD84. Codes are signed 16-bit values, so a requester code is entered as its hex value less
// 65536: 0x8800 is 34816, and 34816 - 65536 = -30720. Writing 34816 itself would not compile,
// because braces refuse a constant that does not fit int16_t.
const Error_Entry_T errorTable[] = {
    // File server, volume, queue, accounting, login and bindery: -1 and -119 to -255
    {-1, "Insufficient space."},
    {-119, "Buffer too small."},
    {-120, "Volume flag not set."},
    {-121, "No items found."},
    {-122, "Connection already temporary."},
    {-123, "Connection already logged in."},
    {-124, "Connection not authenticated."},
    {-125, "Connection not logged in."},
    {-126, "Request boundary check failed."},
    {-127, "Lock waiting."},
    {-128, "Lock failed."},
    {-129, "Out of handles."},
    {-130, "No open privilege."},
    {-131, "Hard disk I/O error."},
    {-132, "No create privilege."},
    {-133, "No create/delete privilege."},
    {-134, "Duplicate Read Only file."},
    {-135, "Create file invalid name."},
    {-136, "Invalid file handle."},
    {-137, "No search privilege."},
    {-138, "No delete privilege."},
    {-139, "No rename privilege."},
    {-140, "No set privilege."},
    {-141, "Some files in use."},
    {-142, "All files in use."},
    {-143, "Some Read Only."},
    {-144, "All Read Only."},
    {-145, "Some names exist."},
    {-146, "All names exist."},
    {-147, "No read privileges."},
    {-148, "No write privileges."},
    {-149, "File detached."},
    {-150, "No alloc space on FS."},
    {-151, "No spool space."},
    {-152, "Invalid volume."},
    {-153, "Directory full."},
    {-154, "Rename across volume."},
    {-155, "Bad directory handle."},
    {-156, "No such extension (no more trustees)."},
    {-157, "No directory handles."},
    {-158, "Bad file name."},
    {-159, "Directory active."},
    {-160, "Directory not empty."},
    {-161, "Directory I/O error."},
    {-162, "I/o locked."},
    {-163, "Transaction restarted."},
    {-164, "Rename directory invalid."},
    {-165, "Invalid open/create mode."},
    {-166, "Already in use."},
    {-167, "Invalid resource tag."},
    {-168, "Access denied."},
    {-190, "Invalid data stream."},
    {-191, "Invalid name space."},
    {-192, "No accounting privileges."},
    {-193, "No account balance."},
    {-194, "Credit limit exceeded."},
    {-195, "Too many holds."},
    {-196, "Accounting disabled."},
    {-197, "Login lockout."},
    {-198, "No console rights."},
    {-208, "Q I/O failure."},
    {-209, "No queue."},
    {-210, "No queue server."},
    {-211, "No queue rights."},
    {-212, "Queue full."},
    {-213, "No queue job."},
    {-214, "No queue job rights / Unencrypted not allowed."},
    {-215, "Queue in service / Duplicate password."},
    {-216, "Queue not active / Password too short."},
    {-217, "Queue stn not server / Maximum logins exceeded."},
    {-218, "Queue halted / Bad login time."},
    {-219, "Queue max servers / Node address violation."},
    {-220, "Account expired or disabled."},
    {-222, "Bad password."},
    {-223, "Password expired."},
    {-224, "No login connections available."},
    {-232, "Write to group property."},
    {-233, "Member already exists."},
    {-234, "No such member."},
    {-235, "Property not group."},
    {-236, "No such value set."},
    {-237, "Property already exists."},
    {-238, "Object already exists."},
    {-239, "Illegal name."},
    {-240, "Illegal wildcard."},
    {-241, "Bindery security."},
    {-242, "No object read rights."},
    {-243, "No object rename rights."},
    {-244, "No object delete rights."},
    {-245, "No object create rights."},
    {-246, "No property delete rights."},
    {-247, "No property create rights."},
    {-248, "No property write rights."},
    {-249, "No property read rights."},
    {-250, "Temp remap (attempt to use unknown path)."},
    {-251, "Unknown request / No such property."},
    {-252, "Message queue full / Target has message / No such object."},
    {-253, "Bad station number."},
    {-254, "Bindery locked / Dir locked / Spool delete / Trustee not found."},
    {-255, "(various errors)."},
    // The directory client library: -301 to -354
    {-301, "Not enough memory."},
    {-302, "Bad key."},
    {-303, "Bad context."},
    {-304, "Buffer full."},
    {-305, "List empty."},
    {-306, "Bad syntax."},
    {-307, "Buffer empty."},
    {-308, "Bad verb."},
    {-309, "Expected Identifier."},
    {-310, "Expected equals."},
    {-311, "Attribute type expected."},
    {-312, "Attribute type not expected."},
    {-313, "Filter tree empty."},
    {-314, "Invalid object name."},
    {-315, "Expected RDN delimiter."},
    {-316, "Too many tokens."},
    {-317, "Inconsistent multi AVAL."},
    {-318, "Country name too long."},
    {-319, "System error."},
    {-320, "Cannot add root."},
    {-321, "Unable to attach."},
    {-322, "Invalid handle."},
    {-323, "Buffer zero length."},
    {-324, "Invalid replica type."},
    {-325, "Invalid attribute syntax."},
    {-328, "Failure to create context.."},
    {-329, "Invalid union tag."},
    {-330, "Invalid server response."},
    {-331, "Null pointer."},
    {-332, "Invalid filter syntax."},
    {-333, "No connection."},
    {-334, "RDN too long."},
    {-335, "Duplicate type."},
    {-336, "Data store failure."},
    {-337, "Not logged in."},
    {-338, "Invalid password characters."},
    {-339, "Failed server authentication."},
    {-340, "Transport failed."},
    {-341, "So such syntax."},
    {-342, "Invalid DS name."},
    {-343, "Attribute name too long."},
    {-344, "Invalid Tagged Data Store."},
    {-345, "Invalid DS version."},
    {-346, "Unicode translation error."},
    {-347, "Schema name too long."},
    {-348, "Unicode file not found."},
    {-349, "Unicode already loaded."},
    {-352, "No writable replicas."},
    {-353, "DN too long."},
    {-354, "Rename not allowed."},
    // Unicode rule tables: -490 to -501
    {-490, "Rule table has unimplemented rules."},
    {-491, "No such file or directory."},
    {-492, "Too many files already open."},
    {-493, "Permission denied on file open."},
    {-494, "Not enough memory."},
    {-495, "NetLoadRuleTable failed."},
    {-498, "Rule table is corrupt."},
    {-501, "Could not open Rule table."},
    // The directory itself: -601 to -699
    {-601, "No such entry."},
    {-602, "No such value."},
    {-603, "No such attribute."},
    {-604, "No such class."},
    {-605, "No such partition."},
    {-606, "Entry already exists."},
    {-607, "Not effective class."},
    {-608, "Illegal attribute."},
    {-609, "Missing mandatory."},
    {-610, "Illegal DS name."},
    {-611, "Illegal containment."},
    {-612, "Can't have multiple values."},
    {-613, "Syntax violation."},
    {-614, "Duplicate value."},
    {-615, "Attribute already exists."},
    {-616, "Maximum entries exist."},
    {-617, "Database format error."},
    {-618, "Inconsistent database."},
    {-619, "Invalid comparison."},
    {-620, "Comparison failed."},
    {-621, "Transactions disabled."},
    {-622, "Invalid transport."},
    {-623, "Syntax invalid in name."},
    {-624, "Replica already exists."},
    {-625, "Transport failure."},
    {-626, "All referrals failed."},
    {-627, "Can't remove naming value."},
    {-628, "Object class violation."},
    {-629, "Entry is not leaf."},
    {-630, "Different tree."},
    {-631, "Illegal replica type."},
    {-632, "System failture."},
    {-633, "Invalid entry for root."},
    {-634, "No referrals."},
    {-635, "Remote failure."},
    {-641, "Invalid request."},
    {-642, "Invalid iteration."},
    {-643, "Schema is nonremovable."},
    {-644, "Schema is in use."},
    {-645, "Class already exists."},
    {-646, "Bad naming attributes."},
    {-647, "Not root partition."},
    {-648, "Insufficient stack."},
    {-649, "Insufficient buffer."},
    {-650, "Ambiguous containment."},
    {-651, "Ambiguous naming."},
    {-652, "Duplicate mandatory."},
    {-653, "Duplicate optional."},
    {-655, "Multiple replicas."},
    {-656, "Crucial replica."},
    {-657, "Schema sync in progress."},
    {-658, "Skulk in progress."},
    {-659, "Time not synchronized."},
    {-660, "Record in use."},
    {-661, "DS volume not mounted."},
    {-662, "DS volume I/O failure."},
    {-663, "DS locked."},
    {-664, "Old epoch."},
    {-665, "New epoch."},
    {-667, "Partition root."},
    {-668, "Entry not container."},
    {-669, "Failed authentication."},
    {-671, "No such parent."},
    {-672, "No access."},
    {-673, "Replica not on."},
    {-678, "Duplicate ACL."},
    {-679, "Partition already exists."},
    {-680, "Not subordinate reference."},
    {-681, "Alias of an alias."},
    {-682, "Auditing failed."},
    {-683, "Invalid API version."},
    {-684, "Secure request violation."},
    {-699, "Fatal error."},
    // The tool's own conditions: -2, -3, -7, -8, -9
    {-2, "Too many items."},
    {-3, "User terminate."},
    {-7, "Invalid Time Map."},
    {-8, "Empty string passed to PrintLong... ."},
    {-9, "Invalid margins."},
    // The workstation requester, 0x8800 to 0x8811, 0x8830 to 0x885A and 0x88FF
    {-30720, "Shell error / Requester error / Already attached."}, // 0x8800
    {-30719, "Invalid connection."},                               // 0x8801
    {-30718, "Drive in use."},                                     // 0x8802
    {-30717, "Can't add CDS."},                                    // 0x8803
    {-30716, "Bad drive base."},                                   // 0x8804
    {-30715, "Net read error / Net recv error."},                  // 0x8805
    {-30714, "Unknown net error."},                                // 0x8806
    {-30713, "Server invalid slot / Bad server slot."},            // 0x8807
    {-30712, "No server slots."},                                  // 0x8808
    {-30711, "Net write error / Net send error."},                 // 0x8809
    {-30710, "No route to server."},                               // 0x880A
    {-30709, "Bad local target."},                                 // 0x880B
    {-30708, "Too many request fragments."},                       // 0x880C
    {-30707, "Connect list overflow."},                            // 0x880D
    {-30706, "Buffer overflow."},                                  // 0x880E
    {-30705, "no connection to server."},                          // 0x880F
    {-30704, "No router found."},                                  // 0x8810
    {-30703, "Bad function error / Invalid shell call."},          // 0x8811
    {-30672, "Not same connection."},                              // 0x8830
    {-30671, "Primary connection not set."},                       // 0x8831
    {-30670, "No capture set / No capture in progress."},          // 0x8832
    {-30669, "Bad buffer length."},                                // 0x8833
    {-30668, "No user name."},                                     // 0x8834
    {-30667, "No network printer spooler."},                       // 0x8835
    {-30666, "Invalid parameter."},                                // 0x8836
    {-30665, "Config file open failed (os/2 only)."},              // 0x8837
    {-30664, "No config file (os/2 only)."},                       // 0x8838
    {-30663, "Config file read failed (os/2 only)."},              // 0x8839
    {-30662, "Config line too long (os/2 only)."},                 // 0x883A
    {-30661, "Config lines ignored (os/2 only)."},                 // 0x883B
    {-30660, "Not my resource."},                                  // 0x883C
    {-30659, "Daemon installed (os/2 only)."},                     // 0x883D
    {-30658, "Spooler installed."},                                // 0x883E
    {-30657, "Connection table full."},                            // 0x883F
    {-30656, "Config section not found (os/2 only)."},             // 0x8840
    {-30655, "Bad transport type."},                               // 0x8841
    {-30654, "TDS tag in use (os/2 only)."},                       // 0x8842
    {-30653, "TDS out of memory (os/2 only)."},                    // 0x8843
    {-30652, "TDS Invalid tag."},                                  // 0x8844
    {-30651, "TDS write truncated."},                              // 0x8845
    {-30650, "No directory service connection / Service busy."},   // 0x8846
    {-30649, "No server error."},                                  // 0x8847
    {-30648, "Bad requester module error."},                       // 0x8848
    {-30647, "Network drive in use."},                             // 0x8849
    {-30646, "Local drive in use."},                               // 0x884A
    {-30645, "No drives available."},                              // 0x884B
    {-30644, "Device not redirected."},                            // 0x884C
    {-30643, "No more SFT entries."},                              // 0x884D
    {-30642, "Unload error."},                                     // 0x884E
    {-30641, "In use error."},                                     // 0x884F
    {-30640, "Too many reply fragments."},                         // 0x8850
    {-30639, "Table full."},                                       // 0x8851
    {-30638, "Socket not open."},                                  // 0x8852
    {-30637, "Memory manager error."},                             // 0x8853
    {-30636, "SFT3 error."},                                       // 0x8854
    {-30635, "Preferred not found."},                              // 0x8855
    {-30634, "Device not recognized."},                            // 0x8856
    {-30633, "Bad net type."},                                     // 0x8857
    {-30632, "Error opening file."},                               // 0x8858
    {-30631, "No preferred specified."},                           // 0x8859
    {-30630, "Error opening socket."},                             // 0x885A
    {-30465, "Shell failure / Requester failure."},                // 0x88FF
};

// The count comes from the array itself, so a row can be added or removed without changing
// anything else. It has to be computed here, after the initializer: the header declares errorTable
// without a length, and sizeof cannot be applied to an array of unknown size. The included header
// also matters for linkage, since a const object at namespace scope is private to its source file
// unless an earlier extern declaration says otherwise; without it, the lookup in ErrorMessage
// would not link.
const size_t errorTableSize = sizeof errorTable / sizeof errorTable[0];

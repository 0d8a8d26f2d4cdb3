#include "client/ldif/ldif_reader.h"

#include "client/core/regular_file.h"
#include "client/directory/directory_types.h"
#include "client/entries/ldap_names.h"
#include "client/ldif/base64.h"
#include "client/ldif/gzip_text.h"
#include "client/ldif/ldif_syntax.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace treescan::client::ldif {

namespace {

// Whether the variable is set to "1" or "yes".
bool IsOn(const char* variable) {
    const char* value = std::getenv(variable);
    const std::string_view setting = value == nullptr ? "" : value;
    return setting == "1" || NamesEqual(setting, "yes");
}

// How much of a DN too long to read its message quotes.
constexpr size_t kQuotedDnStart = 64;

std::string TooLongLine() {
    return "a line longer than " + std::to_string(kMaxLineBytes) +
           " bytes (continuation lines included)";
}

} // namespace

LdifOptions LdifOptionsFromEnvironment() {
    return {IsOn(kFileUrlsVariable), IsOn(kUnknownAttributesVariable)};
}

std::string LdifReader::Message(Position at, std::string_view what) const {
    return path_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
           std::string(what);
}

// The one pass over the file: records, their DNs and attribute lines, checked as they come.
class LdifReader::Indexer {
    // An attribute description that was checked, with what its type is.
    struct KnownDescription {
        std::string text;
        size_t typeSize = 0;         // of the type before the options
        bool classType = false;      // objectClass
        bool definitionType = false; // attributeTypes or objectClasses
    };

  public:
    Indexer(LdifReader& reader, const LdifOptions& options)
        : reader_(reader), options_(options), scanner_(*reader.file_, 0, 1, kMaxLineBytes) {}

    bool Run(std::string& error) {
        while (scanner_.Next(line_)) {
            if (line_.TooLong())
                return Fail(0, TooLongLine(), error);
            std::string_view text = line_.Text();
            if (text.empty()) {
                if (!EndRecord(error))
                    return false;
                continue;
            }
            if (text[0] == '#')
                continue;
            if (text[0] == ' ')
                return Fail(0,
                            "a continuation line (starting with a space) at the start of a record",
                            error);
            const KnownDescription* known = inRecord_ ? KnownAtPlace(text) : nullptr;
            SyntaxFault fault;
            std::optional<AttributeLine> parts =
                known ? SplitAttributeLine(text) : ParseAttributeLine(text, fault);
            if (!parts)
                return Fail(fault.offset, fault.message, error);
            if (inTrailer_) {
                if (!TrailerLine(*parts, error))
                    return false;
                continue;
            }
            if (inReferral_) {
                if (!NamesEqual(parts->description, "ref"))
                    return Fail(0, "a referral record holds only \"ref:\" lines", error);
                reader_.referrals_.emplace_back(parts->value);
                continue;
            }
            if (!(inRecord_ ? AddLine(*parts, known, error) : StartRecord(*parts, error)))
                return false;
        }
        return EndRecord(error);
    }

  private:
    bool Fail(size_t offset, std::string_view what, std::string& error) const {
        error = reader_.Message(line_.PositionOf(offset), what);
        return false;
    }

    // The bytes of a "::" value, decoded into scratch_.
    bool DecodeInto(const AttributeLine& parts, std::string& error) {
        if (DecodeBase64(parts.value, scratch_))
            return true;
        return Fail(parts.valueOffset, "bad base64 value", error);
    }

    bool StartRecord(const AttributeLine& parts, std::string& error) {
        const bool first = !recordSeen_; // the version line comes before every record
        recordSeen_ = true;
        if (first && NamesEqual(parts.description, "version")) {
            if (parts.form != ValueForm::Text || parts.value != "1")
                return Fail(parts.valueOffset,
                            "unsupported LDIF version (only version 1 is defined)", error);
            return true;
        }
        if (NamesEqual(parts.description, "search")) {
            inTrailer_ = true; // ldapsearch's result record: "search: N", "result: 0 Success"
            return true;
        }
        if (NamesEqual(parts.description, "ref")) {
            inReferral_ = true; // ldbsearch's "# Referral" record: where a search went on
            reader_.referrals_.emplace_back(parts.value);
            return true;
        }
        if (!NamesEqual(parts.description, "dn"))
            return Fail(0, "a record must start with a \"dn:\" line", error);
        std::string_view dn = parts.value;
        if (parts.form == ValueForm::Url)
            return Fail(parts.formOffset, "a dn cannot be a URL value", error);
        if (parts.form == ValueForm::Base64) {
            if (!DecodeInto(parts, error))
                return false;
            dn = reader_.heldDns_.emplace_back(scratch_);
        } else if (line_.Folded()) {
            dn = reader_.heldDns_.emplace_back(dn); // the unfolded text is no view into the file
        }
        if (dn.empty())
            return Fail(parts.valueOffset, "empty dn: the root is not an entry", error);
        if (dn.size() > kMaxDnBytes)
            return Fail(parts.valueOffset,
                        "a dn of more than " + std::to_string(kMaxDnBytes) +
                            " bytes: " + Quoted(dn.substr(0, kQuotedDnStart)) + "...",
                        error);
        std::optional<std::string> normalized = entries::NormalDn(dn);
        if (!normalized)
            return Fail(parts.valueOffset, Quoted(dn) + " is not a DN", error);
        std::string_view normal = dn;
        if (*normalized != dn)
            normal = reader_.heldDns_.emplace_back(std::move(*normalized));
        const auto number = static_cast<uint32_t>(reader_.entries_.size());
        EntryIndex& entry = reader_.entries_.emplace_back();
        entry.dn = dn.data();
        entry.dnSize = static_cast<uint32_t>(dn.size());
        entry.normalized = normal.data();
        entry.normalizedSize = static_cast<uint32_t>(normal.size());
        entry.dnLine = line_.Line();
        const uint64_t hash = HashAndParent(normal, entry.parent);
        // A DN given before: an export of several searches holds the entries they share (the
        // subschema entry, in the Schema partition and asked for) more than once. The record is
        // compared with the first when it ends: the same bytes are dropped, others refused.
        const uint32_t earlier = reader_.byDn_.Insert(hash, number, reader_.KeyOf());
        duplicateOf_ = earlier == DnTable::kNone ? kNoEntry : earlier;
        lastEntry_ = {normal, hash, earlier == DnTable::kNone ? number : earlier};
        inRecord_ = true;
        linesInRecord_ = 0;
        subschemaClass_ = false;
        definitions_ = false;
        return true;
    }

    // The hash of the DN normal and its parent's entry (kNone when the file holds none before
    // it). Entries mostly follow their parent or a sibling: the parent's hash and entry are then
    // those of the entry or the parent met last, and only the entry's own RDN is hashed.
    uint64_t HashAndParent(std::string_view normal, uint32_t& parent) {
        const size_t parentStart = ParentDnStart(normal);
        if (parentStart == std::string_view::npos) {
            parent = DnTable::kNone;
            return ChildDnHash(kTopDnHash, normal);
        }
        const std::string_view parentDn = normal.substr(parentStart);
        if (lastEntry_.dn.data() != nullptr && NamesEqual(parentDn, lastEntry_.dn)) {
            lastParent_ = lastEntry_;
        } else if (lastParent_.dn.data() == nullptr || !NamesEqual(parentDn, lastParent_.dn)) {
            const uint64_t parentHash = DnHash(parentDn);
            lastParent_ = {parentDn, parentHash,
                           reader_.byDn_.Find(parentHash, parentDn, reader_.KeyOf())};
        }
        parent = lastParent_.entry;
        return ChildDnHash(lastParent_.hash, normal.substr(0, parentStart - 1));
    }

    // The description of the line at this place of the record before when line starts with the
    // same one: it was checked there.
    const KnownDescription* KnownAtPlace(std::string_view line) const {
        if (linesInRecord_ >= knownDescriptions_.size())
            return nullptr;
        const KnownDescription& known = knownDescriptions_[linesInRecord_];
        const std::string& text = known.text;
        return line.size() > text.size() && line[text.size()] == ':' && line.starts_with(text)
                   ? &known
                   : nullptr;
    }

    // known: the same description met at this place before, when it was.
    bool AddLine(const AttributeLine& parts, const KnownDescription* known, std::string& error) {
        const std::string_view type =
            known ? parts.description.substr(0, known->typeSize) : BaseType(parts.description);
        if (!known && (NamesEqual(type, "changetype") || NamesEqual(type, "control")))
            return Fail(0,
                        "change records are not supported (\"" + std::string(type) +
                            ":\"); the file must hold entries only",
                        error);
        if (!known && NamesEqual(type, "dn"))
            return Fail(0, "\"dn:\" inside a record; records are separated by an empty line",
                        error);
        std::string_view value = parts.value;
        if (parts.form == ValueForm::Base64) {
            if (!DecodeInto(parts, error))
                return false;
            value = scratch_;
        } else if (parts.form == ValueForm::Url) {
            if (!options_.fileUrls)
                return Fail(parts.formOffset,
                            std::string("URL values (\":<\") are not read unless ") +
                                kFileUrlsVariable + "=1",
                            error);
            std::optional<std::string> path = FileUrlPath(parts.value);
            if (!path)
                return Fail(parts.valueOffset,
                            "only file:// URLs of local files are read: " + Quoted(parts.value),
                            error);
            // The file is read with its entry; one that cannot be read is bad input now.
            if (::access(path->c_str(), R_OK) != 0)
                return Fail(parts.valueOffset, "cannot read " + *path + ": " + std::strerror(errno),
                            error);
            reader_.urlValues_ = true;
        }
        const bool classType = known ? known->classType : NamesEqual(type, "objectClass");
        const bool definitionType =
            known ? known->definitionType
                  : NamesEqual(type, "attributeTypes") || NamesEqual(type, "objectClasses");
        if (!known)
            KnowAtPlace(parts.description, type.size(), classType, definitionType);
        const bool classLine = classType && parts.form != ValueForm::Url;
        NoteUses(type, classLine ? value : std::string_view(), classLine, parts.valueOffset);
        if (classLine && (NamesEqual(value, "subschema") || NamesEqual(value, "subentry")))
            subschemaClass_ = true;
        if (definitionType)
            definitions_ = true;
        EntryIndex& entry = reader_.entries_.back();
        if (entry.bodyBegin == entry.bodyEnd) {
            entry.bodyBegin = line_.Begin();
            entry.bodyLine = line_.Line();
        }
        entry.bodyEnd = line_.End();
        return true;
    }

    // A line of ldapsearch's result record, which says how the search ended: an export whose
    // search failed (a size limit, access refused) lacks entries, and is refused so.
    bool TrailerLine(const AttributeLine& parts, std::string& error) {
        if (!NamesEqual(parts.description, "result"))
            return true; // matchedDN:, text:, control: of the result
        const std::string_view code = parts.value.substr(0, parts.value.find(' '));
        if (code == "0")
            return true;
        return Fail(parts.valueOffset,
                    "the export's search ended with \"result: " + std::string(parts.value) +
                        "\": it lacks entries; export again without the limit",
                    error);
    }

    bool EndRecord(std::string& error) {
        inTrailer_ = false;
        inReferral_ = false;
        if (!inRecord_)
            return true;
        inRecord_ = false;
        const EntryIndex& entry = reader_.entries_.back();
        if (duplicateOf_ != kNoEntry) {
            EntryIndex& first = reader_.entries_[duplicateOf_];
            const std::string_view file = *reader_.file_;
            const bool same = file.substr(first.bodyBegin, first.bodyEnd - first.bodyBegin) ==
                              file.substr(entry.bodyBegin, entry.bodyEnd - entry.bodyBegin);
            // The subschema entry asked for by itself holds the definitions that the search of
            // its partition did not give (Active Directory's CN=Aggregate): that one is kept.
            const bool definitionsNow =
                subschemaClass_ && definitions_ && !reader_.subschema_.has_value();
            const bool definitionsBefore = reader_.subschema_ == duplicateOf_;
            if (!same && !definitionsNow && !definitionsBefore) {
                error =
                    reader_.Message({entry.dnLine, 1},
                                    "duplicate dn " + Quoted(LastDn()) + " (first at line " +
                                        std::to_string(first.dnLine) + ") with other attributes");
                return false;
            }
            if (!same && definitionsNow) {
                first.bodyBegin = entry.bodyBegin;
                first.bodyEnd = entry.bodyEnd;
                first.bodyLine = entry.bodyLine;
                reader_.subschema_ = duplicateOf_;
            }
            ForgetUses(reader_.entries_.size() - 1);
            reader_.entries_.pop_back();
            duplicateOf_ = kNoEntry;
            return true;
        }
        if (entry.bodyBegin == entry.bodyEnd && !options_.bareEntries) {
            error = reader_.Message({entry.dnLine, 1},
                                    "the entry " + Quoted(LastDn()) + " has no attributes");
            return false;
        }
        if (subschemaClass_ && definitions_ && !reader_.subschema_) {
            reader_.subschema_ = reader_.entries_.size() - 1;
            ForgetUses(*reader_.subschema_);
        }
        return true;
    }

    using UseMap = std::unordered_map<std::string, size_t, NameKeyHash, NameKeyEqual>;

    std::string_view LastDn() const { return reader_.Dn(reader_.entries_.size() - 1); }

    // Keeps the checked description of the current line for the next record's line at its place.
    void KnowAtPlace(std::string_view description, size_t typeSize, bool classType,
                     bool definitionType) {
        if (linesInRecord_ >= knownDescriptions_.size())
            knownDescriptions_.resize(linesInRecord_ + 1);
        KnownDescription& known = knownDescriptions_[linesInRecord_];
        known.text.assign(description);
        known.typeSize = typeSize;
        known.classType = classType;
        known.definitionType = definitionType;
    }

    // Records the first uses of the current line's type and, on an objectClass line, class.
    // Records of an export mostly repeat the lines of the record before, so a line equal to
    // the one at its place there needs no lookup.
    void NoteUses(std::string_view type, std::string_view cls, bool classLine, size_t offset) {
        const size_t place = linesInRecord_++;
        if (place < previousLines_.size() && previousLines_[place].type == type &&
            previousLines_[place].cls == cls)
            return;
        NoteUse(reader_.usedTypes_, FirstUse::Kind::AttributeType, type, 0);
        if (classLine)
            NoteUse(reader_.usedClasses_, FirstUse::Kind::ObjectClass, cls, offset);
        if (place >= previousLines_.size())
            previousLines_.resize(place + 1);
        previousLines_[place].type.assign(type);
        previousLines_[place].cls.assign(cls);
    }

    // Records name's first use, at offset of the current line.
    void NoteUse(UseMap& uses, FirstUse::Kind kind, std::string_view name, size_t offset) {
        if (uses.find(name) != uses.end())
            return;
        uses.emplace(std::string(name), reader_.entries_.size() - 1);
        reader_.firstUses_.push_back({kind, std::string(name), line_.PositionOf(offset)});
    }

    // Takes back the first uses made in entry, the last one indexed.
    void ForgetUses(size_t entry) {
        previousLines_.clear(); // they may name the uses taken back
        std::vector<FirstUse>& uses = reader_.firstUses_;
        while (!uses.empty()) {
            UseMap& map = uses.back().kind == FirstUse::Kind::AttributeType ? reader_.usedTypes_
                                                                            : reader_.usedClasses_;
            auto found = map.find(uses.back().name);
            if (found->second != entry)
                return;
            map.erase(found);
            uses.pop_back();
        }
    }

    LdifReader& reader_;
    const LdifOptions& options_;
    LineScanner scanner_;
    LogicalLine line_;
    std::string scratch_; // decoded base64, reused from value to value
    bool recordSeen_ = false;
    bool inRecord_ = false;
    bool inTrailer_ = false;  // inside ldapsearch's "search:" result record
    bool inReferral_ = false; // inside ldbsearch's "ref:" record
    static constexpr size_t kNoEntry = SIZE_MAX;
    size_t duplicateOf_ = kNoEntry; // the entry the record being read gives again
    struct KnownDn {
        std::string_view dn; // normalised, in the file or the reader's heldDns_
        uint64_t hash = 0;
        uint32_t entry = DnTable::kNone;
    };
    KnownDn lastEntry_;  // the entry indexed last
    KnownDn lastParent_; // the parent of an entry indexed last
    struct SeenLine {
        std::string type;
        std::string cls; // the value of an objectClass line
    };
    std::vector<SeenLine> previousLines_; // the lines noted at each place of a record
    // The descriptions last checked at each place of a record: records mostly repeat the
    // descriptions of the record before, which then need no second check.
    std::vector<KnownDescription> knownDescriptions_;
    size_t linesInRecord_ = 0;
    bool subschemaClass_ = false;
    bool definitions_ = false;
};

std::optional<LdifReader> LdifReader::Open(const std::string& path, const LdifOptions& options,
                                           std::string& error) {
    std::string reason;
    std::optional<std::string> bytes = ReadRegularFile(path, reason);
    if (bytes && IsGzip(*bytes))
        bytes = Inflate(*bytes, reason);
    if (!bytes) {
        error = path + ": " + reason;
        return std::nullopt;
    }
    LdifReader reader(path, std::move(*bytes));
    if (!Indexer(reader, options).Run(error))
        return std::nullopt;
    reader.LinkTree();
    return reader;
}

void LdifReader::LinkTree() {
    // The parents the index did not meet before their children are looked up now.
    std::vector<uint32_t> counts(entries_.size() + 1, 0);
    for (EntryIndex& entry : entries_) {
        if (entry.parent == DnTable::kNone) {
            const std::string_view normal(entry.normalized, entry.normalizedSize);
            const size_t parentStart = ParentDnStart(normal);
            if (parentStart != std::string_view::npos) {
                const std::string_view parentDn = normal.substr(parentStart);
                entry.parent = byDn_.Find(DnHash(parentDn), parentDn, KeyOf());
            }
        }
        if (entry.parent != DnTable::kNone)
            ++counts[entry.parent];
    }
    childStart_.assign(entries_.size() + 1, 0);
    for (size_t i = 0; i < entries_.size(); ++i)
        childStart_[i + 1] = childStart_[i] + counts[i];
    children_.resize(childStart_.back());
    // counts becomes where each entry's next child goes.
    std::copy(childStart_.begin(), childStart_.end() - 1, counts.begin());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].parent != DnTable::kNone)
            children_[counts[entries_[i].parent]++] = static_cast<uint32_t>(i);
        else
            tops_.push_back(static_cast<uint32_t>(i));
    }
}

std::optional<size_t> LdifReader::Find(std::string_view dn) const {
    std::optional<std::string> normalized = entries::NormalDn(dn);
    if (!normalized)
        return std::nullopt;
    const uint32_t found = byDn_.Find(DnHash(*normalized), *normalized, KeyOf());
    if (found == DnTable::kNone)
        return std::nullopt;
    return found;
}

std::optional<size_t> LdifReader::Parent(size_t entry) const {
    const uint32_t parent = entries_[entry].parent;
    return parent == DnTable::kNone ? std::nullopt : std::optional<size_t>(parent);
}

std::span<const uint32_t> LdifReader::Children(size_t entry) const {
    return std::span<const uint32_t>(children_).subspan(childStart_[entry], childStart_[entry + 1] -
                                                                                childStart_[entry]);
}

std::optional<std::span<const uint32_t>> LdifReader::ChildrenOf(std::string_view parentDn) const {
    std::optional<size_t> parent = Find(parentDn);
    if (!parent)
        return std::nullopt;
    return Children(*parent);
}

bool LdifReader::ReadEntry(size_t index, entries::Entry& out, std::string& error,
                           size_t* held) const {
    return ReadLines(
        index, [](std::string_view) { return true; }, out, error, held);
}

bool LdifReader::ReadEntry(size_t index, const std::function<bool(std::string_view type)>& wanted,
                           entries::Entry& out, std::string& error, size_t* held) const {
    return ReadLines(index, wanted, out, error, held);
}

template <typename Wanted>
bool LdifReader::ReadLines(size_t index, const Wanted& wanted, entries::Entry& out,
                           std::string& error, size_t* held) const {
    const EntryIndex& entry = entries_[index];
    // The entry read before into out lends its storage: attributes are filled slot by slot,
    // values string by string, and what is left over is cut at the end (the attributes left
    // over only when the caller does not take them, held).
    out.dn.assign(entry.dn, entry.dnSize);
    size_t used = 0;
    valueCounts_.clear();
    LineScanner scanner(std::string_view(*file_).substr(0, entry.bodyEnd), entry.bodyBegin,
                        entry.bodyLine);
    LogicalLine line;
    while (scanner.Next(line)) {
        if (line.Text().starts_with('#'))
            continue; // a comment among the attribute lines
        // The index checked every line: it is split without a second check.
        const AttributeLine parts = SplitAttributeLine(line.Text());
        if (!wanted(BaseType(parts.description)))
            continue;
        size_t slot = 0;
        while (slot < used && !NamesEqual(out.attributes[slot].description, parts.description))
            ++slot;
        if (slot == used) {
            if (used == out.attributes.size())
                out.attributes.emplace_back();
            out.attributes[used].description.assign(parts.description);
            valueCounts_.push_back(0);
            ++used;
        }
        std::vector<std::string>& values = out.attributes[slot].values;
        const size_t count = valueCounts_[slot]++;
        if (count == values.size())
            values.emplace_back();
        std::string& value = values[count];
        if (parts.form == ValueForm::Text) {
            value.assign(parts.value);
        } else if (parts.form == ValueForm::Base64) {
            DecodeBase64(parts.value, value);
        } else {
            const std::string path = *FileUrlPath(parts.value);
            std::string reason;
            std::optional<std::string> bytes = ReadRegularFile(path, reason, kMaxLineBytes);
            if (!bytes) {
                error = Message(line.PositionOf(parts.valueOffset),
                                "cannot read " + path + ": " + reason);
                return false;
            }
            value = std::move(*bytes);
        }
    }
    for (size_t slot = 0; slot < used; ++slot)
        out.attributes[slot].values.resize(valueCounts_[slot]);
    if (held != nullptr)
        *held = used;
    else
        out.attributes.resize(used);
    return true;
}

} // namespace treescan::client::ldif

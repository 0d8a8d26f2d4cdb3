#include "client/entries/entry_directory.h"

#include "client/core/value_codec.h"
#include "client/entries/ldap_schema.h"
#include "client/entries/ldap_values.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace treescan::client::entries {

namespace {

// How many entries read by themselves (not by a listing) are kept.
constexpr size_t kRecentReads = 8;

// How many dropped records are kept for the storage of the records built next: about two
// pages of a listing, which a walk drops and builds at a time.
constexpr size_t kSpareRecords = 512;

// Operational attributes the listing asks for to fill the object information; they are not
// served as attributes.
constexpr std::string_view kInfoAttributes[] = {"numSubordinates", "hasSubordinates",
                                                "structuralObjectClass", "entryDN"};

bool IsInfoAttribute(std::string_view name) {
    return std::any_of(std::begin(kInfoAttributes), std::end(kInfoAttributes),
                       [&](std::string_view info) { return NamesEqual(info, name); });
}

std::optional<uint32_t> NumberOf(std::string_view text) {
    uint32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// The bytes the encoding of a value of one text takes beside the text.
size_t TextEncodingOverhead() {
    static const size_t overhead = EncodeValue(SYN_CI_STRING, TextValue{}).size();
    return overhead;
}

// Cuts a value whose encoding would not fit a result buffer to kLargestValueBytes of data;
// encoded is storage for the encodings.
void CutOversize(Attribute& attribute, std::vector<uint8_t>& encoded) {
    for (Value& value : attribute.values) {
        // Most values are texts well short of the limit: they need no encoding to tell.
        if (const auto* text = std::get_if<TextValue>(&value);
            text && text->text.size() + TextEncodingOverhead() <= kLargestValueBytes)
            continue;
        EncodeValue(attribute.syntax, value, encoded);
        if (encoded.size() <= kLargestValueBytes)
            continue;
        // A value of up to kLargestValueBytes whose encoding does not fit is kept whole.
        if (auto* octets = std::get_if<OctetsValue>(&value)) {
            octets->bytes.resize(std::min(octets->bytes.size(), kLargestValueBytes));
        } else if (auto* unknown = std::get_if<UnknownValue>(&value)) {
            unknown->bytes.resize(std::min(unknown->bytes.size(), kLargestValueBytes));
        } else if (auto* text = std::get_if<TextValue>(&value)) {
            size_t end = std::min(text->text.size(), kLargestValueBytes);
            // Not inside a UTF-8 sequence.
            while (end > 0 && (static_cast<unsigned char>(text->text[end]) & 0xC0) == 0x80)
                --end;
            text->text.resize(end);
        } else if (auto* list = std::get_if<TextListValue>(&value)) {
            size_t total = 0;
            for (std::string& item : list->items) {
                item.resize(std::min(item.size(),
                                     kLargestValueBytes - std::min(total, kLargestValueBytes)));
                total += item.size();
            }
        }
    }
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return NamesEqual(held, name); });
}

} // namespace

std::unique_ptr<EntryDirectory> EntryDirectory::Create(std::unique_ptr<EntrySource> source,
                                                       std::string& error) {
    std::vector<std::string> contexts;
    entries::SubschemaTexts texts;
    if (DSCCODE code = source->NamingContexts(contexts)) {
        error = source->Name() + ": cannot read the naming contexts (" + std::to_string(code) + ")";
        return nullptr;
    }
    const entries::LdapSchema* mapped = source->MappedSchema();
    if (DSCCODE code = mapped ? 0 : source->Schema(texts)) {
        error = source->Name() + ": cannot read the schema (" + std::to_string(code) + ")";
        return nullptr;
    }
    std::optional<entries::NameMapper> names = entries::NameMapper::Create(contexts, error);
    if (!names) {
        error = source->Name() + ": " + error;
        return nullptr;
    }
    std::unique_ptr<EntryDirectory> directory(
        new EntryDirectory(std::move(source), std::move(*names)));
    directory->schema_ = mapped ? mapped->schema : entries::MapSchema(texts).schema;
    directory->Intern("", ""); // the root
    for (const std::string& context : contexts) {
        std::optional<std::string> normal = entries::NormalDn(context);
        ObjectId id = directory->Intern(context, normal.value_or(context));
        directory->known_[id].context = true;
        directory->contexts_.push_back(id);
        directory->Pin(id); // a naming context's record is kept for good
    }
    return directory;
}

// ---- Schema ----------------------------------------------------------------------------------

DSCCODE EntryDirectory::AttributeDefinitions(std::span<const AttributeDef>& definitions) {
    definitions = schema_.attributes;
    return 0;
}

DSCCODE EntryDirectory::ClassDefinitions(std::span<const ClassDef>& definitions) {
    definitions = schema_.classes;
    return 0;
}

Attribute EntryDirectory::Unparsed(Attribute attribute, std::span<const std::string> values) {
    const uint32_t syntax = std::get<UnknownValue>(attribute.values.front()).syntax;
    attribute.values.clear();
    // The tool shows a value by its attribute's definition, so the served shape must be the
    // definition's: a text syntax serves the LDAP text as it is, any other (or a text holding
    // a NUL, which a C string would cut) the bytes, under a name of their own defined as an
    // Octet String.
    const bool nul = std::any_of(values.begin(), values.end(), [](const std::string& value) {
        return value.find('\0') != std::string::npos;
    });
    if (!nul &&
        (syntax == SYN_DIST_NAME || entries::IsStringSyntax(syntax) || syntax == SYN_CLASS_NAME)) {
        attribute.syntax = syntax;
        for (const std::string& value : values)
            attribute.values.push_back(TextValue{value});
        return attribute;
    }
    attribute.name += std::string(kUnparsedOption);
    attribute.syntax = SYN_OCTET_STRING;
    if (!schema_.FindAttribute(attribute.name)) {
        schema_.attributeIndex.emplace(FoldName(attribute.name), schema_.attributes.size());
        schema_.attributes.push_back({attribute.name, SYN_OCTET_STRING, DS_READ_ONLY_ATTR, 0, 0});
    }
    for (const std::string& value : values)
        attribute.values.push_back(OctetsValue{Bytes(value.begin(), value.end())});
    return attribute;
}

const AttributeDef* EntryDirectory::OptionDefinition(std::string_view name) {
    size_t semicolon = name.find(';');
    if (semicolon == std::string_view::npos)
        return nullptr;
    const AttributeDef* base = schema_.FindAttribute(name.substr(0, semicolon));
    if (!base)
        return nullptr;
    AttributeDef option = *base;
    option.name = base->name + std::string(name.substr(semicolon));
    schema_.attributeIndex.emplace(FoldName(option.name), schema_.attributes.size());
    schema_.attributes.push_back(std::move(option));
    return &schema_.attributes.back();
}

DSCCODE EntryDirectory::FindAttribute(std::string_view name, const AttributeDef*& definition) {
    // Definitions of attributes with options are made when an entry holding one is read, never
    // here: a caller may hold the span of all definitions while it looks names up.
    definition = schema_.FindAttribute(name);
    return 0;
}

DSCCODE EntryDirectory::FindClass(std::string_view name, const ClassDef*& definition) {
    definition = schema_.FindClass(name);
    return 0;
}

DSCCODE EntryDirectory::ExpandClass(const ClassDef& definition, const ClassDef*& expanded) {
    const ClassDef& held = Expansion(definition);
    expanded = &held;
    auto read = records_.find(lastRead_);
    if (read == records_.end() || read->second->classes.empty() ||
        !NamesEqual(read->second->classes.front(), definition.name) || read->second->extras.empty())
        return 0;
    // The same class with the same extras comes for object after object: the last one made is
    // kept, unless made from another class's expansion, which the next call replaces.
    const std::vector<std::string>& extras = read->second->extras;
    if (&held != extendedFrom_ || extras != extendedBy_) {
        extended_ = held;
        for (const std::string& extra : extras) {
            if (!Contains(extended_.mandatory, extra) && !Contains(extended_.optional, extra))
                extended_.optional.push_back(extra);
        }
        extendedFrom_ = &held == &other_ ? nullptr : &held;
        extendedBy_ = extras;
    }
    expanded = &extended_;
    return 0;
}

// ---- Records ---------------------------------------------------------------------------------

const ClassDef& EntryDirectory::Expansion(const ClassDef& definition) {
    // The classes never change, so a class of the schema is expanded once, by its index.
    if (schema_.FindClass(definition.name) != &definition) {
        other_ = schema_.Expanded(definition);
        return other_;
    }
    expansions_.resize(schema_.classes.size());
    std::optional<ClassDef>& held = expansions_[&definition - schema_.classes.data()];
    if (!held)
        held = schema_.Expanded(definition);
    return *held;
}

ObjectId EntryDirectory::Intern(std::string_view dn, std::string_view normal) {
    if (auto found = idOfKey_.find(normal); found != idOfKey_.end())
        return found->second;
    const ObjectId id = known_.size();
    const std::string_view stored = Store(dn);
    // A DN is mostly written in its normal form already: then it is stored once.
    known_.push_back({stored, normal == dn ? stored : Store(normal), false});
    idOfKey_.emplace(known_.back().normal, id);
    return id;
}

std::string_view EntryDirectory::Store(std::string_view text) {
    if (text.empty())
        return {};
    char* bytes = static_cast<char*>(nameStore_.allocate(text.size(), 1));
    std::memcpy(bytes, text.data(), text.size());
    return {bytes, text.size()};
}

bool EntryDirectory::BuildClasses(const RecordValues& values, Record& record) {
    const std::vector<std::string>* classes = values.classes;
    const std::vector<std::string>* named = values.structural;
    const std::string* structural = named && !named->empty() ? &named->front() : nullptr;
    const std::span<const std::string> listed =
        classes ? std::span<const std::string>(*classes) : std::span<const std::string>();
    // Siblings mostly name the same classes: then the classes of the entry before serve.
    ClassesMade& last = lastClasses_;
    if (!last.made || last.named != (structural != nullptr) ||
        (structural && *structural != last.structural) ||
        !std::equal(listed.begin(), listed.end(), last.values.begin(), last.values.end())) {
        // The classes follow from these values alone: the key holds them.
        key_.assign(structural ? "+" : "-");
        if (structural)
            entries::AppendKeyPart(key_, *structural);
        for (const std::string& value : listed)
            entries::AppendKeyPart(key_, value);
        last.classes = classesOf_.Get(key_, [&] { return ClassesOf(classes, structural); });
        last.made = true;
        last.named = structural != nullptr;
        last.structural.assign(structural ? std::string_view(*structural) : std::string_view());
        last.values.assign(listed.begin(), listed.end());
        last.containerClass = false;
        last.alias = false;
        for (const std::string& name : last.classes) {
            const ClassDef* def = schema_.FindClass(name);
            last.containerClass = last.containerClass || (def && (def->flags & DS_CONTAINER_CLASS));
            last.alias = last.alias || NamesEqual(name, "alias");
        }
    }
    record.classes = last.classes;
    if (last.alias)
        record.flags |= DS_ALIAS_ENTRY;
    return last.containerClass;
}

std::vector<std::string> EntryDirectory::ClassesOf(const std::vector<std::string>* classes,
                                                   const std::string* named) {
    std::vector<std::string> values;
    if (classes) {
        for (const std::string& value : *classes) {
            const ClassDef* def = schema_.FindClass(value);
            values.push_back(def ? def->name : value);
        }
    }
    // The structural class: as the server names it, else the most derived structural value.
    std::string structural;
    std::vector<std::string> result;
    if (named) {
        const ClassDef* def = schema_.FindClass(*named);
        structural = def ? def->name : *named;
    } else {
        for (const std::string& value : values) {
            const ClassDef* def = schema_.FindClass(value);
            if (!def || !(def->flags & DS_EFFECTIVE_CLASS))
                continue;
            if (structural.empty() || Contains(Expansion(*def).super, structural))
                structural = def->name;
        }
    }
    if (structural.empty() && !values.empty())
        structural = values.front();
    if (!structural.empty()) {
        result.push_back(structural);
        if (const ClassDef* def = schema_.FindClass(structural)) {
            for (const std::string& super : Expansion(*def).super) {
                if (!Contains(result, super))
                    result.push_back(super);
            }
        }
    }
    // Then the auxiliary classes, then anything else the entry names, in the entry's order.
    for (bool auxiliaryPass : {true, false}) {
        for (const std::string& value : values) {
            const ClassDef* def = schema_.FindClass(value);
            bool auxiliary = def && !(def->flags & DS_EFFECTIVE_CLASS);
            if ((auxiliary || !auxiliaryPass) && !Contains(result, value))
                result.push_back(value);
        }
    }
    return result;
}

void EntryDirectory::SortAttributes(const entries::Entry& entry, RecordValues& values) {
    using Values = const std::vector<std::string>* RecordValues::*;
    static constexpr std::pair<std::string_view, Values> kRecordAttributes[] = {
        {"objectClass", &RecordValues::classes},
        {"structuralObjectClass", &RecordValues::structural},
        {"modifyTimestamp", &RecordValues::modified},
        {"numSubordinates", &RecordValues::count},
        {"hasSubordinates", &RecordValues::has},
    };
    if (descriptionsDefinitions_ != schema_.attributes.size())
        lastDescriptions_.clear();
    for (size_t place = 0; place < entry.attributes.size(); ++place) {
        const entries::EntryAttribute& held = entry.attributes[place];
        const std::string_view description = held.description;
        if (place == lastDescriptions_.size())
            lastDescriptions_.emplace_back();
        DescriptionMade& made = lastDescriptions_[place];
        if (made.description != description) {
            std::string_view base = description.substr(0, description.find(';'));
            made.description.assign(description);
            made.served = !NamesEqual(base, "objectClass") && !IsInfoAttribute(base);
            const AttributeDef* found = nullptr;
            if (made.served && !(found = schema_.FindAttribute(description)))
                found = OptionDefinition(description);
            made.definition = found ? found - schema_.attributes.data() : std::string::npos;
            made.values = nullptr;
            for (const auto& [name, member] : kRecordAttributes) {
                if (NamesEqual(description, name))
                    made.values = member;
            }
            made.referral = NamesEqual(description, "ref");
            descriptionsDefinitions_ = schema_.attributes.size();
        }
        // The first attribute of a description holds its values, as FindAttribute finds it.
        if (made.values != nullptr && values.*made.values == nullptr)
            values.*made.values = &held.values;
        values.referral = values.referral || made.referral;
    }
}

DSCCODE EntryDirectory::BuildAttributes(const entries::Entry& entry, Record& record) {
    // The attributes are filled slot by slot, so that those of a dropped record serve again.
    std::vector<Attribute>& attributes = record.attributes;
    size_t used = 0;
    auto next = [&]() -> Attribute& {
        if (used == attributes.size())
            attributes.emplace_back();
        return attributes[used++];
    };
    Attribute& classes = next();
    classes.name.assign(entries::kObjectClassName);
    classes.syntax = SYN_CLASS_NAME;
    classes.values.resize(record.classes.size());
    for (size_t i = 0; i < record.classes.size(); ++i) {
        if (auto* text = std::get_if<TextValue>(&classes.values[i]))
            text->text.assign(record.classes[i]);
        else
            classes.values[i] = TextValue{record.classes[i]};
    }
    for (size_t place = 0; place < entry.attributes.size(); ++place) {
        const entries::EntryAttribute& held = entry.attributes[place];
        const DescriptionMade& made = lastDescriptions_[place];
        if (!made.served)
            continue;
        const AttributeDef* def =
            made.definition == std::string::npos ? nullptr : &schema_.attributes[made.definition];
        std::string_view name = def ? std::string_view(def->name) : held.description;
        // An attribute the schema does not define (an LDIF export read with DS_LDIF_UNKNOWN)
        // is served as unknown (syntax 0) values.
        uint32_t syntax = def ? def->syntax : SYN_UNKNOWN;
        Attribute& attribute = next();
        entries::DecodeAttribute(name, syntax, held.values, &names_, attribute);
        if (attribute.syntax != syntax)
            attribute = Unparsed(std::move(attribute), held.values);
        CutOversize(attribute, encoded_);
    }
    attributes.resize(used);
    record.attributeNames = NamesOf(attributes);
    return 0;
}

void EntryDirectory::BuildExtras(Record& record) {
    // Siblings mostly hold the same classes and attributes: then the extras of the record
    // before serve.
    ExtrasMade& last = lastExtras_;
    auto sameName = [](const Attribute& attribute, const std::string& name) {
        return attribute.name == name;
    };
    if (last.made && record.classes == last.classes &&
        std::equal(record.attributes.begin(), record.attributes.end(), last.names.begin(),
                   last.names.end(), sameName)) {
        record.extras = last.extras;
        return;
    }
    // The extras follow from the classes and the attributes' names alone: the key holds them.
    key_.clear();
    char count[24];
    entries::AppendKeyPart(
        key_, {count, std::to_chars(count, count + sizeof count, record.classes.size()).ptr});
    for (const std::string& name : record.classes)
        entries::AppendKeyPart(key_, name);
    for (const Attribute& attribute : record.attributes)
        entries::AppendKeyPart(key_, attribute.name);
    record.extras = extrasOf_.Get(key_, [&] { return ExtrasOf(record); });
    last.made = true;
    last.classes = record.classes;
    last.names.resize(record.attributes.size());
    for (size_t i = 0; i < record.attributes.size(); ++i)
        last.names[i].assign(record.attributes[i].name);
    last.extras = record.extras;
}

std::vector<std::string> EntryDirectory::ExtrasOf(const Record& record) {
    const ClassDef* base = record.classes.empty() ? nullptr : schema_.FindClass(record.classes[0]);
    const ClassDef none;
    // Both classes are the schema's: their expansions are made once and held.
    const ClassDef& allowed = base ? Expansion(*base) : none;
    std::vector<std::string> extras;
    auto add = [&](const std::string& name) {
        if (!Contains(allowed.mandatory, name) && !Contains(allowed.optional, name) &&
            !Contains(extras, name))
            extras.push_back(name);
    };
    for (size_t i = 1; i < record.classes.size(); ++i) {
        const ClassDef* def = schema_.FindClass(record.classes[i]);
        if (!def || Contains(allowed.super, def->name))
            continue;
        const ClassDef& other = Expansion(*def);
        for (const std::string& name : other.mandatory)
            add(name);
        for (const std::string& name : other.optional)
            add(name);
    }
    for (const Attribute& attribute : record.attributes)
        add(attribute.name);
    return extras;
}

DSCCODE EntryDirectory::Take(const entries::Entry& entry, ObjectId& id) {
    entries::EntryNames names;
    DSCCODE named = names_.Describe(entry.dn, names);
    if (named == ERR_INVALID_OBJECT_NAME)
        return named;
    id = Intern(entry.dn, names.normal);
    if (named != 0)
        return named;
    std::unique_ptr<Record> record = NewRecord();
    record->rdn = std::move(names.rdn);
    record->fullName = std::move(names.fullName);
    record->partition = names.context < contexts_.size() ? contexts_[names.context] : kNoObject;
    RecordValues values;
    SortAttributes(entry, values);
    const bool containerClass = BuildClasses(values, *record);
    if (DSCCODE code = BuildAttributes(entry, *record))
        return code;
    BuildExtras(*record);

    if (const std::vector<std::string>* stamp = values.modified; stamp && !stamp->empty()) {
        if (std::optional<uint32_t> seconds = entries::ParseGeneralizedTime(stamp->front()))
            record->modified = static_cast<int32_t>(*seconds);
    }
    const std::vector<std::string>* count = values.count;
    const std::vector<std::string>* has = values.has;
    const bool referral = values.referral;
    if (std::optional<uint32_t> number =
            count && !count->empty() ? NumberOf(count->front()) : std::nullopt;
        number && !referral) {
        record->subordinates = *number;
        record->childless = *number == 0;
    } else if (!referral && has && !has->empty() && NamesEqual(has->front(), "FALSE")) {
        record->subordinates = 0;
        record->childless = true;
    } else if (source_->CountChildren(entry.dn, record->subordinates) != 0) {
        // Counting failed (e.g. on the server's size limit): the entry stays, a container when
        // the server says it has children, and listing it reports the failure.
        record->subordinates = 0;
        if (has && !has->empty() && NamesEqual(has->front(), "TRUE"))
            record->flags |= DS_CONTAINER_ENTRY;
    }
    if (containerClass || record->subordinates > 0)
        record->flags |= DS_CONTAINER_ENTRY;
    if (known_[id].context)
        record->flags |= DS_PARTITION_ROOT;
    Hold(id, std::move(record));
    return 0;
}

std::unique_ptr<EntryDirectory::Record> EntryDirectory::NewRecord() {
    if (spare_.empty())
        return std::make_unique<Record>();
    std::unique_ptr<Record> record = std::move(spare_.back());
    spare_.pop_back();
    // Only the storage of the attributes is lent; everything else starts afresh.
    std::vector<Attribute> attributes = std::move(record->attributes);
    *record = Record{};
    record->attributes = std::move(attributes);
    return record;
}

void EntryDirectory::Hold(ObjectId id, std::unique_ptr<Record> record) {
    std::unique_ptr<Record>& held = records_[id];
    if (held)
        Release(id, *held);
    loaded_ = nullptr;
    idOfName_[record->fullName] = id;
    held = std::move(record);
}

void EntryDirectory::Release(ObjectId id, const Record& record) {
    if (auto named = idOfName_.find(record.fullName);
        named != idOfName_.end() && named->second == id)
        idOfName_.erase(named);
}

void EntryDirectory::Pin(ObjectId id) {
    ++pins_[id];
}

void EntryDirectory::Unpin(std::span<const ObjectId> ids) {
    for (ObjectId id : ids) {
        auto found = pins_.find(id);
        if (--found->second == 0) {
            pins_.erase(found);
            released_.push_back(id);
        }
    }
}

void EntryDirectory::DropListing(const Listing& listing) {
    Unpin(listing.previous);
    Unpin(listing.page);
    Unpin(listing.containers);
}

void EntryDirectory::KeepRecent(ObjectId object) {
    if (auto held = std::find(recent_.begin(), recent_.end(), object); held != recent_.end()) {
        recent_.erase(held);
        recent_.push_back(object);
        return;
    }
    recent_.push_back(object);
    Pin(object);
    if (recent_.size() > kRecentReads) {
        Unpin({&recent_.front(), 1});
        recent_.pop_front();
    }
}

void EntryDirectory::Evict() {
    if (!released_.empty())
        loaded_ = nullptr;
    for (ObjectId id : released_) {
        if (pins_.contains(id))
            continue;
        if (auto found = records_.find(id); found != records_.end()) {
            Release(id, *found->second);
            if (spare_.size() < kSpareRecords)
                spare_.push_back(std::move(found->second));
            records_.erase(found);
        }
    }
    released_.clear();
}

DSCCODE EntryDirectory::Load(ObjectId object, const Record*& record) {
    // The tool asks for the attributes of one object many times in a row.
    if (loaded_ && object == loadedId_) {
        record = loaded_;
        return 0;
    }
    return Fetch(object, record);
}

DSCCODE EntryDirectory::Fetch(ObjectId object, const Record*& record) {
    if (object >= known_.size())
        return ERR_NO_SUCH_ENTRY;
    if (object == 0) {
        auto found = records_.find(0);
        if (found == records_.end()) {
            auto root = std::make_unique<Record>();
            root->rdn = "[Root]";
            root->fullName = "[Root]";
            const ClassDef* top = schema_.FindClass("top");
            root->classes = {top ? top->name : "top"};
            root->attributes.push_back({std::string(entries::kObjectClassName),
                                        SYN_CLASS_NAME,
                                        {TextValue{root->classes[0]}}});
            root->attributeNames = NamesOf(root->attributes);
            // The top of the tree is a partition of its own, as the SDK's [Root] is.
            root->flags = DS_CONTAINER_ENTRY | DS_PARTITION_ROOT;
            root->partition = 0;
            root->subordinates = static_cast<uint32_t>(contexts_.size());
            found = records_.emplace(0, std::move(root)).first;
        }
        record = found->second.get();
        return 0;
    }
    auto found = records_.find(object);
    if (found == records_.end()) {
        entries::Entry entry;
        if (DSCCODE code = source_->ReadEntry(std::string(known_[object].dn), entry))
            return code;
        ObjectId id = kNoObject;
        if (DSCCODE code = Take(entry, id))
            return code;
        KeepRecent(id);
        Evict();
        found = records_.find(object);
        if (found == records_.end())
            return ERR_NO_SUCH_ENTRY;
    }
    record = found->second.get();
    loadedId_ = object;
    loaded_ = record;
    return 0;
}

// ---- Objects ---------------------------------------------------------------------------------

DSCCODE EntryDirectory::Resolve(std::string_view name, ObjectId& object) {
    object = kNoObject;
    // The full name of an entry held (as the listings give them) needs no conversion.
    if (name.size() <= MAX_DN_CHARS) {
        if (auto held = idOfName_.find(entries::WithoutTrailingDot(name));
            held != idOfName_.end()) {
            object = held->second;
            return 0;
        }
    }
    std::string dn;
    DSCCODE code = names_.ToDn(name, dn);
    if (code == ERR_NO_SUCH_ENTRY)
        return 0;
    if (code != 0)
        return code;
    if (dn.empty()) {
        object = 0;
        return 0;
    }
    std::optional<std::string> key = entries::DnKey(dn);
    if (!key)
        return ERR_INVALID_OBJECT_NAME;
    if (auto found = idOfKey_.find(*key); found != idOfKey_.end()) {
        object = found->second;
        return 0;
    }
    entries::Entry entry;
    code = source_->ReadEntry(dn, entry);
    if (code == ERR_NO_SUCH_ENTRY)
        return 0;
    if (code != 0)
        return code;
    if (DSCCODE taken = Take(entry, object))
        return taken;
    KeepRecent(object);
    Evict();
    return 0;
}

DSCCODE EntryDirectory::NextPage(Listing& listing) {
    // The walk comes back to the containers once the listing is done; a server would be asked
    // for each of them again.
    for (ObjectId id : listing.page) {
        auto found = records_.find(id);
        if (!source_->CheapRereads() && found != records_.end() &&
            (found->second->flags & DS_CONTAINER_ENTRY)) {
            listing.containers.push_back(id);
            Pin(id);
        }
    }
    // A caller may still read the end of the page before when it asks for the next one.
    Unpin(listing.previous);
    listing.previous = std::move(listing.page);
    listing.page.clear();
    bool done = false;
    if (DSCCODE code = listing.cursor->Next(pageEntries_, done))
        return code;
    for (const entries::Entry& entry : pageEntries_) {
        ObjectId id = kNoObject;
        if (DSCCODE code = Take(entry, id))
            return code;
        listing.page.push_back(id);
        Pin(id);
    }
    listing.last = done;
    return 0;
}

DSCCODE EntryDirectory::StartListing(ObjectId parent, Listing*& listing) {
    // Keep the listings of the parent's ancestors only: the walk has left the others.
    const std::string_view dn = known_[parent].normal;
    auto left = std::stable_partition(path_.begin(), path_.end(), [&](const Listing& held) {
        const std::string_view outer = known_[held.parent].normal;
        return dn.size() > outer.size() && NamesEqual(dn.substr(dn.size() - outer.size()), outer) &&
               dn[dn.size() - outer.size() - 1] == ',';
    });
    for (auto it = left; it != path_.end(); ++it)
        DropListing(*it);
    path_.erase(left, path_.end());
    Listing fresh;
    fresh.parent = parent;
    if (DSCCODE code = source_->ListChildren(std::string(known_[parent].dn), fresh.cursor))
        return code;
    path_.push_back(std::move(fresh));
    listing = &path_.back();
    if (DSCCODE code = NextPage(*listing)) {
        DropListing(path_.back());
        path_.pop_back();
        Evict();
        return code;
    }
    return 0;
}

DSCCODE EntryDirectory::Children(ObjectId parent, const Continuation& from, ChildPage& page) {
    if (parent >= known_.size())
        return ERR_NO_SUCH_ENTRY;
    if (parent == 0) {
        for (ObjectId context : contexts_) {
            const Record* record = nullptr;
            if (DSCCODE code = Load(context, record))
                return code;
        }
        page = ChildPage{contexts_, {}, true};
        return 0;
    }
    // A server's paged listing of an entry costs about as much as its siblings, even when the
    // entry has no children (slapd): an entry the server says is childless is not listed.
    if (auto held = records_.find(parent); held != records_.end() && held->second->childless) {
        page = ChildPage{{}, {}, true};
        return 0;
    }
    auto found = std::find_if(path_.begin(), path_.end(),
                              [&](const Listing& held) { return held.parent == parent; });
    Listing* listing = found == path_.end() ? nullptr : &*found;
    if (listing && from.position == listing->pageNumber + 1 && !listing->last) {
        if (DSCCODE code = NextPage(*listing))
            return code;
        ++listing->pageNumber;
        Evict();
    } else if (!listing || from.position != listing->pageNumber) {
        if (DSCCODE code = StartListing(parent, listing))
            return code;
        while (listing->pageNumber < from.position && !listing->last) {
            if (DSCCODE code = NextPage(*listing))
                return code;
            ++listing->pageNumber;
        }
        Evict();
    }
    page.children = listing->page;
    page.next = Continuation{listing->pageNumber + 1, 0, {}, {}};
    page.last = listing->last;
    return 0;
}

DSCCODE EntryDirectory::Info(ObjectId object, ObjectInfo& info) {
    const Record* record = nullptr;
    if (DSCCODE code = Load(object, record))
        return code;
    info = ObjectInfo{};
    info.rdn = record->rdn;
    info.fullName = record->fullName;
    info.classes = record->classes;
    info.modified = record->modified;
    info.flags = record->flags;
    info.subordinates = record->subordinates;
    info.partition = record->partition;
    info.objectNumber = static_cast<uint32_t>(object);
    return 0;
}

DSCCODE EntryDirectory::Attributes(ObjectId object, std::span<const Attribute>& attributes) {
    NameFilter names;
    return FilteredAttributes(object, attributes, names);
}

DSCCODE EntryDirectory::FilteredAttributes(ObjectId object, std::span<const Attribute>& attributes,
                                           NameFilter& names) {
    const Record* record = nullptr;
    if (DSCCODE code = Load(object, record))
        return code;
    attributes = record->attributes;
    names = record->attributeNames;
    lastRead_ = object;
    return 0;
}

DSCCODE EntryDirectory::ObjectOfNumber(uint32_t number, ObjectId& object) {
    object = number < known_.size() ? number : kNoObject;
    return 0;
}

// ---- Search ----------------------------------------------------------------------------------

DSCCODE EntryDirectory::OpenSearch(ObjectId base, uint32_t scope, const FilterNode& filter) {
    if (base >= known_.size())
        return ERR_NO_SUCH_ENTRY;
    search_ = ActiveSearch{};
    search_.serial = ++searches_;
    search_.base = base;
    search_.scope = scope;
    return source_->Search(std::string(known_[base].dn), scope, filter, search_.cursor);
}

DSCCODE EntryDirectory::StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                                    Continuation& from) {
    if (DSCCODE code = OpenSearch(base, scope, filter))
        return code;
    // position: the search; end: how many matches were delivered; token: base and scope, to
    // start it again when another search ran in between.
    from = Continuation{search_.serial, 0, {}, {}};
    from.token = std::to_string(base) + " " + std::to_string(scope);
    return 0;
}

DSCCODE EntryDirectory::NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                                  int32_t& examined) {
    match = kNoObject;
    if (from.position != search_.serial || !search_.cursor) {
        // Another search ran since: start this one again and skip what it delivered.
        ObjectId base = 0;
        uint32_t scope = 0;
        size_t space = from.token.find(' ');
        if (space == std::string::npos)
            return ERR_INVALID_REQUEST;
        base = std::stoull(from.token.substr(0, space));
        scope = static_cast<uint32_t>(std::stoul(from.token.substr(space + 1)));
        if (DSCCODE code = OpenSearch(base, scope, filter))
            return code;
        from.position = search_.serial;
        for (size_t skipped = 0; skipped < from.end;) {
            if (search_.next < search_.page.size()) {
                ++search_.next;
                ++skipped;
                continue;
            }
            if (search_.done)
                return 0;
            search_.next = 0;
            if (DSCCODE code = search_.cursor->Next(search_.page, search_.done))
                return code;
        }
    }
    while (search_.next >= search_.page.size()) {
        if (search_.done)
            return 0;
        search_.next = 0;
        if (DSCCODE code = search_.cursor->Next(search_.page, search_.done))
            return code;
    }
    if (DSCCODE code = Take(search_.page[search_.next], match))
        return code;
    ++search_.next;
    ++from.end;
    ++examined;
    KeepRecent(match);
    Evict();
    return 0;
}

// ---- File servers: an LDAP directory has none ------------------------------------------------

DSCCODE EntryDirectory::FileServers(std::span<const FileServer>& servers) {
    servers = {};
    return 0;
}

DSCCODE EntryDirectory::ServerOfObject(ObjectId /*object*/, std::optional<ServerId>& server) {
    server.reset();
    return 0;
}

DSCCODE EntryDirectory::FileServerAt(uint8_t /*transportType*/,
                                     std::span<const uint8_t> /*address*/, ObjectId& object) {
    object = kNoObject;
    return 0;
}

} // namespace treescan::client::entries

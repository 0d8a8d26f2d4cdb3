#include "client/entries/entry_mapping.h"

#include "client/core/value_codec.h"
#include "client/entries/ad_values.h"
#include "client/entries/ldap_schema.h"
#include "client/entries/ldap_values.h"

#include <algorithm>
#include <charconv>

namespace treescan::client::entries {

namespace {

// Operational attributes the object information shows (subordinates, base class, name); they
// are not served as attributes. subschemaSubentry names the server's schema, which an export
// does not say: neither side shows it, so that an export reports as its server.
constexpr std::string_view kInfoAttributes[] = {
    "numSubordinates", "hasSubordinates", "structuralObjectClass", "entryDN", "subschemaSubentry"};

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

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return NamesEqual(held, name); });
}

} // namespace

// ---- One entry -------------------------------------------------------------------------------

void EntryMapping::MapRoot(uint32_t contexts, EntryRecord& record) const {
    record.rdn = "[Root]";
    record.fullName = "[Root]";
    const ClassDef* top = schema_.FindClass("top");
    record.classes = {top ? top->name : "top"};
    record.attributes.push_back(
        {std::string(kObjectClassName), SYN_CLASS_NAME, {TextValue{record.classes[0]}}});
    record.attributeNames = NamesOf(record.attributes);
    // The top of the tree is a partition of its own, as the SDK's [Root] is.
    record.flags = DS_CONTAINER_ENTRY | DS_PARTITION_ROOT;
    record.partition = 0;
    record.subordinates = contexts;
}

ChildrenSaid EntryMapping::Map(const Entry& entry, EntryRecord& record, OmissionLog& omissions) {
    RecordValues values;
    SortAttributes(entry, values);
    if (BuildClasses(values, record))
        record.flags |= DS_CONTAINER_ENTRY;
    BuildAttributes(entry, record, omissions);
    BuildExtras(record);

    if (const std::vector<std::string>* stamp = values.modified; stamp && !stamp->empty()) {
        if (std::optional<uint32_t> seconds = ParseGeneralizedTime(stamp->front()))
            record.modified = static_cast<int32_t>(*seconds);
    }
    // A referral object's children are listed where its ref points: what this entry says of
    // them does not count.
    const std::vector<std::string>* count = values.count;
    const std::vector<std::string>* has = values.has;
    const bool referral = values.referral;
    ChildrenSaid said;
    if (std::optional<uint32_t> number =
            count && !count->empty() ? NumberOf(count->front()) : std::nullopt;
        number && !referral) {
        record.subordinates = *number;
        record.childless = *number == 0;
        said.told = true;
    } else if (!referral && has && !has->empty() && NamesEqual(has->front(), "FALSE")) {
        record.subordinates = 0;
        record.childless = true;
        said.told = true;
    } else {
        said.hasSome = has && !has->empty() && NamesEqual(has->front(), "TRUE");
    }
    return said;
}

void EntryMapping::SortAttributes(const Entry& entry, RecordValues& values) {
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
        const EntryAttribute& held = entry.attributes[place];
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

bool EntryMapping::BuildClasses(const RecordValues& values, EntryRecord& record) {
    const std::vector<std::string>* classes = values.classes;
    const std::vector<std::string>* named =
        values.structural && !values.structural->empty() ? values.structural : nullptr;
    const std::span<const std::string> structural =
        named ? std::span<const std::string>(*named) : std::span<const std::string>();
    const std::span<const std::string> listed =
        classes ? std::span<const std::string>(*classes) : std::span<const std::string>();
    // Siblings mostly name the same classes: then the classes of the entry before serve.
    ClassesMade& last = lastClasses_;
    if (!last.made ||
        !std::equal(structural.begin(), structural.end(), last.structural.begin(),
                    last.structural.end()) ||
        !std::equal(listed.begin(), listed.end(), last.values.begin(), last.values.end())) {
        // The classes follow from these values alone: the key holds them.
        key_.clear();
        AppendKeyPart(key_, std::to_string(structural.size()));
        for (const std::string& value : structural)
            AppendKeyPart(key_, value);
        for (const std::string& value : listed)
            AppendKeyPart(key_, value);
        last.classes = classesOf_.Get(key_, [&] { return ClassesOf(classes, named); });
        last.made = true;
        last.structural.assign(structural.begin(), structural.end());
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

std::vector<std::string> EntryMapping::ClassesOf(const std::vector<std::string>* classes,
                                                 const std::vector<std::string>* named) {
    std::vector<std::string> values;
    if (classes) {
        for (const std::string& value : *classes) {
            const ClassDef* def = schema_.FindClass(value);
            values.push_back(def ? def->name : value);
        }
    }
    // The structural class: the one the server names, else the most derived structural value.
    // Active Directory names the whole chain (top, person, organizationalPerson, user): then
    // the most derived of those it names.
    std::string structural;
    std::vector<std::string> result;
    if (named) {
        for (const std::string& value : *named) {
            const ClassDef* def = schema_.FindClass(value);
            if (structural.empty())
                structural = def ? def->name : value;
            else if (def && Contains(Expansion(*def).super, structural))
                structural = def->name;
        }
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

void EntryMapping::BuildAttributes(const Entry& entry, EntryRecord& record,
                                   OmissionLog& omissions) {
    // The attributes are filled slot by slot, so that those of a dropped record serve again.
    std::vector<Attribute>& attributes = record.attributes;
    size_t used = 0;
    auto next = [&]() -> Attribute& {
        if (used == attributes.size())
            attributes.emplace_back();
        return attributes[used++];
    };
    Attribute& classes = next();
    classes.name.assign(kObjectClassName);
    classes.syntax = SYN_CLASS_NAME;
    classes.values.resize(record.classes.size());
    for (size_t i = 0; i < record.classes.size(); ++i) {
        if (auto* text = std::get_if<TextValue>(&classes.values[i]))
            text->text.assign(record.classes[i]);
        else
            classes.values[i] = TextValue{record.classes[i]};
    }
    for (size_t place = 0; place < entry.attributes.size(); ++place) {
        const EntryAttribute& held = entry.attributes[place];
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
        const size_t index = def ? static_cast<size_t>(def - schema_.attributes.data()) : 0;
        const AdValueKind kind =
            def && index < adKinds_.size() ? adKinds_[index] : AdValueKind::kNone;
        if (kind != AdValueKind::kNone) {
            DecodeAd(kind, name, held.values, record, attribute);
        } else {
            DecodeAttribute(name, syntax, held.values, &names_, attribute);
            if (attribute.syntax != syntax)
                attribute = Unparsed(std::move(attribute), held.values);
        }
        CutOversize(attribute, encoded_, entry.dn, omissions);
    }
    attributes.resize(used);
    record.attributeNames = NamesOf(attributes);
}

void EntryMapping::BuildExtras(EntryRecord& record) {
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
    AppendKeyPart(key_,
                  {count, std::to_chars(count, count + sizeof count, record.classes.size()).ptr});
    for (const std::string& name : record.classes)
        AppendKeyPart(key_, name);
    for (const Attribute& attribute : record.attributes)
        AppendKeyPart(key_, attribute.name);
    record.extras = extrasOf_.Get(key_, [&] { return ExtrasOf(record); });
    last.made = true;
    last.classes = record.classes;
    last.names.resize(record.attributes.size());
    for (size_t i = 0; i < record.attributes.size(); ++i)
        last.names[i].assign(record.attributes[i].name);
    last.extras = record.extras;
}

std::vector<std::string> EntryMapping::ExtrasOf(const EntryRecord& record) {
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

// ---- Definitions made while mapping ----------------------------------------------------------

Attribute EntryMapping::Unparsed(Attribute attribute, std::span<const std::string> values) {
    const uint32_t syntax = std::get<UnknownValue>(attribute.values.front()).syntax;
    attribute.values.clear();
    // The tool shows a value by its attribute's definition, so the served shape must be the
    // definition's: a text syntax serves the LDAP text as it is, any other (or a text holding
    // a NUL, which a C string would cut) the bytes, under a name of their own defined as an
    // Octet String. A DN value is taken on its own: its full name where it maps, else its text,
    // so that one DN under no naming context leaves the others full names.
    const bool nul = std::any_of(values.begin(), values.end(), [](const std::string& value) {
        return value.find('\0') != std::string::npos;
    });
    if (!nul && (syntax == SYN_DIST_NAME || IsStringSyntax(syntax) || syntax == SYN_CLASS_NAME)) {
        attribute.syntax = syntax;
        for (const std::string& value : values) {
            Value name;
            if (syntax == SYN_DIST_NAME && DecodeValue(syntax, value, &names_, name))
                attribute.values.push_back(std::move(name));
            else
                attribute.values.push_back(TextValue{value});
        }
        return attribute;
    }
    // Well-formed numbers and times beyond the 32-bit records show as their exact text.
    const bool text = entries::AllWellFormed(syntax, values);
    ServeUnder(attribute, text ? kTextOption : kUnparsedOption, text);
    for (const std::string& value : values)
        attribute.values.push_back(text ? Value(TextValue{value})
                                        : Value(OctetsValue{Bytes(value.begin(), value.end())}));
    return attribute;
}

void EntryMapping::DecodeAd(AdValueKind kind, std::string_view name,
                            std::span<const std::string> values, const EntryRecord& record,
                            Attribute& attribute) {
    const AdValueContext context{record.classes, &names_, adNames_};
    switch (DecodeAdAttribute(kind, name, values, context, attribute)) {
    case AdDecoded::kServed:
        return;
    case AdDecoded::kAsText:
        // Times beyond a Time value, "never", negative Integers: text under a name of its own,
        // as any number or time beyond its record.
        ServeUnder(attribute, kTextOption, true);
        return;
    case AdDecoded::kUnparsed:
        attribute.values.clear();
        ServeUnder(attribute, kUnparsedOption, false);
        for (const std::string& value : values)
            attribute.values.push_back(OctetsValue{Bytes(value.begin(), value.end())});
        return;
    }
}

void EntryMapping::ServeUnder(Attribute& attribute, std::string_view option, bool text) {
    attribute.name += option;
    attribute.syntax = text ? SYN_CI_STRING : SYN_OCTET_STRING;
    if (!schema_.FindAttribute(attribute.name)) {
        schema_.attributeIndex.emplace(FoldName(attribute.name), schema_.attributes.size());
        schema_.attributes.push_back({attribute.name, attribute.syntax,
                                      DS_READ_ONLY_ATTR | (text ? DS_STRING_ATTR : 0), 0, 0});
    }
}

const AttributeDef* EntryMapping::OptionDefinition(std::string_view name) {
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

// ---- Expansions ------------------------------------------------------------------------------

const ClassDef& EntryMapping::Expansion(const ClassDef& definition) {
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

const ClassDef& EntryMapping::ExpandClass(const ClassDef& definition, const EntryRecord* read) {
    const ClassDef& held = Expansion(definition);
    if (!read || read->classes.empty() || !NamesEqual(read->classes.front(), definition.name) ||
        read->extras.empty())
        return held;
    // The same class with the same extras comes for object after object: the last one made is
    // kept, unless made from another class's expansion, which the next call replaces.
    const std::vector<std::string>& extras = read->extras;
    if (&held != extendedFrom_ || extras != extendedBy_) {
        extended_ = held;
        for (const std::string& extra : extras) {
            if (!Contains(extended_.mandatory, extra) && !Contains(extended_.optional, extra))
                extended_.optional.push_back(extra);
        }
        extendedFrom_ = &held == &other_ ? nullptr : &held;
        extendedBy_ = extras;
    }
    return extended_;
}

} // namespace treescan::client::entries

// The servers of an entry source (source_servers.h) as the directory's File Server objects:
// objects outside the tree, with ids above every entry's, named by the server's URI, of class
// "File Server", holding the partitions whose roots lie in the tree. A search of the tree for
// File Server objects finds them after its entries.
#pragma once

#include "client/directory/directory.h"
#include "client/entries/ldap_names.h"
#include "client/entries/source_servers.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

class ServerObjects {
  public:
    // The first id handed out; entries' ids stay below it.
    static constexpr ObjectId kFirstId = ObjectId{1} << 40;

    ServerObjects(std::span<const SourceServer> servers, const NameMapper& names);

    std::span<const FileServer> Servers() const { return servers_; }
    bool Holds(ObjectId object) const {
        return object >= kFirstId && object - kFirstId < servers_.size();
    }
    // The object of a server's name, ASCII case ignored; kNoObject when none.
    ObjectId Named(std::string_view name) const;
    // A server object's information; object must be one (Holds).
    void Describe(ObjectId object, ObjectInfo& info) const;
    // Whether a File Server object matches filter (its one attribute: "Object Class").
    static bool Match(const FilterNode& filter);

  private:
    std::vector<FileServer> servers_;
};

} // namespace treescan::client::entries
